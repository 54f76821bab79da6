/*
 * Builds a headless game scene around a PixelArtController and drives it frame by frame on a
 * manual clock, so results do not hang on real time. Text rows become pattern and progress records
 * and are written back, sharing one cell layout: x + y * width, with y = 0 at the bottom. The
 * constructor wires the scene and records events but loads no data, so Open has to come before
 * painting. Step moves time and frame work on, while Settle lets the worker pool finish without
 * moving time. The destructor puts back the global state the scene relied on.
 */
#include "tests/core_controller/ControllerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/effects/DrawEffectView.h"
#include "core/palette/PaletteColorView.h"
#include "core/patterns/FileUtil.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"
#include "platform/tween/TweenManager.h"

namespace ControllerTesting {

using PixelArtCore::PatternData;
using PixelArtCore::ProgressData;

namespace {

// Any character outside the notation, an upper-case letter for instance, gives -1 just as '.'
// does, so a typing slip in a row becomes an empty cell without an error.
std::int32_t CellValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    return -1;
}

// Inverse of CellValue: 12 gives 'c'. Values outside 0..35 print as '.', so a stray number in a
// record looks like an unstitched cell in the rows.
char CellChar(std::int32_t v) {
    if (v >= 0 && v <= 9) return static_cast<char>('0' + v);
    if (v >= 10 && v < 36) return static_cast<char>('a' + v - 10);
    return '.';
}

// The first row sets the width; longer rows are cut and shorter ones keep -1 in the cells they
// lack. {"001", "110"} gives width 3, height 2 and the cells 1 1 0 0 0 1, because the bottom text
// row is stored first.
std::vector<std::int32_t> Cells(const std::vector<std::string>& rows, int& width, int& height) {
    height = static_cast<int>(rows.size());
    width = height > 0 ? static_cast<int>(rows.front().size()) : 0;
    std::vector<std::int32_t> cells(static_cast<std::size_t>(width * height), -1);
    for (int r = 0; r < height; ++r) {
        // Text runs from the top down while y grows upward, so row 0 of two rows lands on y = 1.
        const int y = height - 1 - r;
        for (int x = 0; x < width && x < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++x)
            cells[static_cast<std::size_t>(x + y * width)] =
                CellValue(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]);
    }
    return cells;
}

}  // namespace

// The palette reaches up to the highest id used, gaps included: "0.2" gets three colours although
// no cell needs colour 1. A pattern of dots alone gets an empty palette.
PatternData MakePattern(const std::vector<std::string>& rows) {
    int width = 0, height = 0;
    auto cells = Cells(rows, width, height);
    std::int32_t maxId = -1;
    for (auto c : cells) maxId = std::max(maxId, c);
    std::vector<Engine::Color32> palette;
    // The remainder is taken before the offset is added, so the channels stay at or below 239, 249
    // and 249 and fit a byte. Id 1 gives (93, 187, 181).
    for (std::int32_t id = 0; id <= maxId; ++id)
        palette.push_back({static_cast<std::uint8_t>(40 + id * 53 % 200), static_cast<std::uint8_t>(90 + id * 97 % 160),
                           static_cast<std::uint8_t>(30 + id * 151 % 220), 255});
    return PatternData(std::move(cells), std::move(palette), width, height);
}

// Only the cells are filled in. The percentage is not worked out here, so a test has to read it
// after the controller has counted.
ProgressData MakeProgress(const std::vector<std::string>& rows) {
    int width = 0, height = 0;
    auto cells = Cells(rows, width, height);
    ProgressData progress(width, height);
    progress.Pixels = std::move(cells);
    return progress;
}

// Walks y downward so that the result lines up with rows as a test writes them. The size comes
// from the record itself, not from the pattern.
std::vector<std::string> ProgressRows(const ProgressData& progress) {
    std::vector<std::string> rows;
    for (int y = progress.Height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < progress.Width; ++x) row += CellChar(progress.Map(x, y));
        rows.push_back(row);
    }
    return rows;
}

Harness::Harness(const std::vector<std::string>& pattern, const std::vector<std::string>& progress,
                 HarnessOptions options) {
    // From here on time moves only when Step advances this clock.
    _clock = Engine::Time::UseManualClock();
    MetaEngine::Loops::ResetForTesting();
    PixelArtCore::FileUtil::SetPersistentDataPath(_dir.Path());

    Pattern = std::make_shared<PatternData>(MakePattern(pattern));
    // No rows means an unstitched record in the pattern's size; given rows bring their own size.
    Progress = std::make_shared<ProgressData>(progress.empty() ? ProgressData(Pattern->Width, Pattern->Height)
                                                               : MakeProgress(progress));
    Meta = std::make_shared<PixelArtCore::PatternMeta>(options.PatternId, Pattern->Width, Pattern->Height);

    using Engine::GameObject;
    auto* root = GameObject::CreateUI("Game");
    root->GetRectTransform()->SetSizeDelta({400, 600});

    // The field: a fixed 400 x 400 viewport around the origin and the pattern inside it.
    auto* boundaries = GameObject::CreateUI("Boundaries", root->GetTransform());
    boundaries->GetRectTransform()->SetSizeDelta({400, 400});
    auto* container = GameObject::CreateUI("Container", boundaries->GetTransform());
    _input = boundaries->AddComponent<PixelArtCore::Components::ZoomAndMoveComponent>();
    _input->SetTransforms(container->GetRectTransform(), boundaries->GetRectTransform());
    _effectContainer = GameObject::CreateUI("Effects", container->GetTransform())->GetTransform();

    // Palette views copied from a hidden template; no number pictures needed here.
    auto* palette = GameObject::CreateUI("Palette", root->GetTransform());
    auto* templates = GameObject::CreateUI("Templates", root->GetTransform());
    auto* prefab = PixelArtCore::Views::PaletteColorView::Create(templates->GetTransform(), 60);
    // Hiding the parent hides the palette template, and also the effect template that is added
    // below it further on. The eraser hangs directly under the root and so stays visible.
    templates->SetActive(false);
    auto* eraser = PixelArtCore::Views::PaletteColorView::Create(root->GetTransform(), 60);

    auto* progressText = GameObject::CreateUI("Percents", root->GetTransform());
    _progressText = progressText->AddComponent<Engine::UI::Text>();
    // The text is a child of the object that is shown or hidden, so MistakesShown and MistakesText
    // read two different objects.
    _mistakes = GameObject::CreateUI("Mistakes", root->GetTransform());
    _mistakesText = GameObject::CreateUI("Text", _mistakes->GetTransform())->AddComponent<Engine::UI::Text>();

    _bomb = GameObject::CreateUI("Bomb", root->GetTransform())->AddComponent<Engine::UI::Image>();

    PixelArtCore::Controllers::PixelArtController::Parts parts;
    parts.BombImage = _bomb;
    _easyToggle = GameObject::CreateUI("Easy", root->GetTransform())->AddComponent<Engine::UI::Toggle>();
    parts.EasyModToggle = _easyToggle;
    // One default entry for each id the row notation can express, 0..35.
    parts.NumbersAtlas.resize(36);
    parts.ZoomAndMoveComponent = _input;
    parts.CellContainer = container->GetRectTransform();
    parts.EffectContainer = _effectContainer;
    parts.ColorViewPrefab = prefab->GetGameObject();
    parts.PaletteContainer = palette->GetTransform();
    parts.Cleaner = eraser;
    parts.CurrentProgressTxt = _progressText;
    parts.ObjMistakes = _mistakes;
    parts.TxtMistakes = _mistakesText;
    // Idle effects belong to the pool's own object and playing ones to the effect container, which
    // is what lets PlayingEffects count children.
    if (options.Effects) {
        auto* poolObject = GameObject::CreateUI("EffectsPool", root->GetTransform());
        auto* pool = poolObject->AddComponent<PixelArtCore::EffectsPool>();
        auto* effectTemplate = PixelArtCore::Views::DrawEffectView::CreateTemplate(templates->GetTransform());
        pool->SetPoolContainer(poolObject->GetTransform());
        pool->SetPrefab(effectTemplate);
        parts.Effects = pool;
    }

    _controller = root->AddComponent<PixelArtCore::Controllers::PixelArtController>();
    _controller->Setup(parts);
    // The recorders capture this, so the subscriptions must be disposed before the harness members
    // go away.
    _subscriptions.push_back(
        _controller->EventOnBombUsedColor.Subscribe([this](bool armed) { BombEvents.push_back(armed); }));
    _subscriptions.push_back(_controller->EventOnChangeColor.Subscribe([this] { ++ColorChangeEvents; }));
    _subscriptions.push_back(_controller->EventPatternComplete.Subscribe(
        [this](std::shared_ptr<PixelArtCore::GameData> data) { Completions.push_back(std::move(data)); }));
}

// The order matters. Recorders go first so that teardown events do not reach them; then the
// workers finish and their posted calls run while the scene still exists. Tweens stop before their
// targets are destroyed. The data path is reset after the scene, so a save made during teardown
// still lands in this harness's folder.
Harness::~Harness() {
    for (auto& s : _subscriptions) s->Dispose();
    Engine::TaskPool::Shared().WaitIdle();
    Engine::MainThreadDispatcher::Drain();
    Platform::TweenManager::Shared().KillAll();
    Engine::SceneGraph::Reset();
    MetaEngine::Loops::ResetForTesting();
    PixelArtCore::FileUtil::SetPersistentDataPath("");
    Engine::Time::UseClock(nullptr);
}

// Waiting for the pool before each frame keeps the frame count independent of thread timing; the
// limit of 600 frames is ten simulated seconds. FAIL leaves this function but not the calling
// test, which has to assert TaskCompleted itself if it must stop there.
void Harness::Open() {
    _controller->SetData(nullptr, Meta, Pattern, Progress, nullptr, nullptr);
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames && !_controller->TaskCompleted(); ++i) {
        Engine::TaskPool::Shared().WaitIdle();
        Step();
    }
    // Every check after this would run on an uncounted pattern, where paint input is ignored.
    if (!_controller->TaskCompleted()) FAIL() << "the counting job did not finish within " << kFrames << " frames";
}

// Sixty frames make one simulated second. Posted calls run before routines, so a routine sees
// their results in the same frame, and destroyed objects are released last. Step does not wait for
// workers: call Settle first when a job's result is needed.
void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _clock->Advance(1.0 / 60.0);
        Engine::Time::BeginFrame();
        Engine::MainThreadDispatcher::Drain();
        Engine::RoutineRunner::StepAll();
        Platform::TweenManager::Shared().Update();
        Engine::SceneGraph::RunStartAndUpdate();
        Engine::SceneGraph::RunLateUpdate();
        Engine::SceneGraph::FlushDestroyed();
    }
}

// Routines do not run here, so a result that a routine picks up also needs a Step afterwards.
void Harness::Settle() {
    Engine::TaskPool::Shared().WaitIdle();
    Engine::MainThreadDispatcher::Drain();
}

int Harness::Index(int x, int y) const {
    return x + y * Pattern->Width;
}

// The folder must match the one StoredProgress loads from; with the default id it is "Patterns/7".
std::string Harness::ProgressPath() const {
    return PixelArtCore::FileUtil::GetFullPath("Patterns/" + std::to_string(Meta->PatternId), "Progress", ".json");
}

std::string Harness::CompletePath() const {
    return PixelArtCore::FileUtil::GetFullPath("Patterns/" + std::to_string(Meta->PatternId), "Complete", ".jpg");
}

// Returns the raw text with its size markup, such as "40<size=40>%</size>".
std::string Harness::ProgressText() const {
    return _progressText->GetText();
}
std::string Harness::MistakesText() const {
    return _mistakesText->GetText();
}
bool Harness::MistakesShown() const {
    return _mistakes->ActiveSelf();
}
// An effect counts for as long as it is parented here, so the number drops when it returns to the
// pool.
int Harness::PlayingEffects() const {
    return _effectContainer->ChildCount();
}

}  // namespace ControllerTesting

namespace ControllerTesting {

Engine::Color Harness::BombTint() const {
    return _bomb->GetColor();
}

// Views are looked up by position, which takes their order to be the colour ids. The eraser's -1
// turns into a huge index and at() throws.
bool Harness::PaletteDone(int colorId) const {
    auto views = _controller->PaletteColors();
    auto* view = views.at(static_cast<std::size_t>(colorId));
    return view->CompleteImage()->ActiveSelf();
}

bool Harness::PaletteSelected(int colorId) const {
    auto views = _controller->PaletteColors();
    auto* view = views.at(static_cast<std::size_t>(colorId));
    return view->SelectedImage()->ActiveSelf();
}

}  // namespace ControllerTesting
