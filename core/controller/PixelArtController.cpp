/*
 * Runs the play of one pattern: it turns taps, drags and boosters into change requests, applies
 * them to the progress record and keeps counts, mistakes, palette marks, overlay and saved file in
 * step. SetData installs the records and starts a count on a worker; while that count runs,
 * _taskCompleted is false and painting is refused. Afterwards requests from input and boosters end
 * in ProcessDrawnPixels, which edits the cells, then updates the percentage, the save counter and
 * the completion check. Saves share one ordered writer, flushed on disable, destroy, pause and
 * loss of focus.
 */
#include "core/controller/PixelArtController.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/boosters/BombPatch.h"
#include "core/boosters/FinishBooster.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "core/patterns/PatternFolder.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/LayoutUtility.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/engine/ui/widgets/Toggle.h"

namespace PixelArtCore::Controllers {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Fills "{0}" of a format with a value.
std::string Format(std::string_view format, std::int64_t value) {
    std::string text(format);
    const auto at = text.find("{0}");
    // The 3 is the length of the placeholder. The first one found is replaced and a format without
    // one comes back unchanged: "{0} left" with 42 gives "42 left".
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// Floored, and kept within the range of a cell coordinate: a huge or non-number position
// must not reach the conversion (out of range it is undefined).
std::int32_t FloorToCell(float v) {
    constexpr float kLimit = 1 << 30;
    // Written as a negated comparison so that NaN, which fails every ordering test, is caught here
    // too and becomes -1, a coordinate outside the grid.
    if (!(v > -kLimit)) return -1;
    if (!(v < kLimit)) return static_cast<std::int32_t>(kLimit);
    return static_cast<std::int32_t>(std::floor(v));
}

// The cell of a position, or nothing beside the grid.
std::optional<CellPosition> CellAt(Vector2 position, std::int32_t width, std::int32_t height) {
    const std::int32_t x = FloorToCell(position.x);
    const std::int32_t y = FloorToCell(position.y);
    if (!IsInsideGrid(x, y, width, height)) return std::nullopt;
    return CellPosition{x, y};
}

// The cloth under the finished picture's empty cells.
constexpr Engine::Color32 kClothColor{246, 241, 231, 255};

}  // namespace

PixelArtController::~PixelArtController() = default;

// Replaces the scene references, also while the controller is enabled. Handlers come off the old
// parts before those are overwritten and go onto the new ones afterwards; in another order the old
// input component would keep calling this controller.
void PixelArtController::Setup(const Parts& parts) {
    const bool subscribed = IsActiveAndEnabled();
    if (subscribed) UnsubscribeInput();
    _bombSizeSlider = parts.BombSizeSlider;
    _cleanerBoosterButtons.assign(parts.CleanerBoosterButtons.begin(), parts.CleanerBoosterButtons.end());
    _cleanerAllBoosterButtons.assign(parts.CleanerAllBoosterButtons.begin(), parts.CleanerAllBoosterButtons.end());
    _finishBoosterButtons.assign(parts.FinishBoosterButtons.begin(), parts.FinishBoosterButtons.end());
    _numbersAtlas = parts.NumbersAtlas;
    _currentProgressTxt = parts.CurrentProgressTxt;
    _effectContainer = parts.EffectContainer;
    _cellContainer = parts.CellContainer;
    _zoomAndMoveComponent = parts.ZoomAndMoveComponent;
    _numericalTextureComponent = parts.NumericalTextureComponent;
    _progressTextureComponent = parts.ProgressTextureComponent;
    _effectsPool = parts.Effects;
    _numericGraphic = parts.NumericGraphic;
    _coloredTexture = parts.ColoredTexture;
    _coloredTextureStitches = parts.ColoredTextureStitches;
    _objMistakes = parts.ObjMistakes;
    _txtMistakes = parts.TxtMistakes;
    _mainContainer = parts.MainContainer;
    _gameFieldContainer = parts.GameFieldContainer;
    _bottomContainer = parts.BottomContainer;
    _colorViewPrefab = parts.ColorViewPrefab;
    _paletteContainer = parts.PaletteContainer;
    _cleaner = parts.Cleaner;
    _imgZoomFullscreen = parts.ImgZoomFullscreen;
    _zoomFullscreenOut = parts.ZoomFullscreenOut;
    _zoomFullscreenIn = parts.ZoomFullscreenIn;
    _easyModToggle = parts.EasyModToggle;
    _bombImage = parts.BombImage;
    _selectedColor = parts.SelectedColor;
    _defaultColor = parts.DefaultColor;
    _progressSlider = parts.ProgressSlider;
    if (subscribed) SubscribeInput();
}

// ---- lifecycle ----

void PixelArtController::OnEnable() {
    SubscribeInput();
    // A pattern opened while disabled, or whose counting a disable cut short, is counted now.
    if (_initPending && !_countResult) StartInit();
}

void PixelArtController::OnDisable() {
    UnsubscribeInput();
    // Drops the running count but leaves _initPending as it is, which is how OnEnable knows that a
    // count still has to be made.
    ReleaseInit();
    // Leaving the game (the screen closed, the program quitting) keeps every stitch.
    SaveProgress();
}

void PixelArtController::OnDestroy() {
    // This callback captures the controller and is set by SetData, not by SubscribeInput, so
    // UnsubscribeInput leaves it in place and it has to be cleared here.
    if (auto* input = _zoomAndMoveComponent.Get()) input->GetLastCellFunc = nullptr;
    SaveProgress();
}

// Queues a write when there are unsaved stitches and then flushes in either case. A second call
// without new changes goes straight to the flush, so pause, focus loss, disable and destroy may
// follow one another without writing the same state again.
void PixelArtController::SaveProgress() {
    if (_unsavedChanges && _progressData && _patternMeta) {
        SaveProgressData();
        _changesAmount = 0;
        _unsavedChanges = false;
    }
    // The game moves on (leaves, pauses, quits) only once everything asked is on disk.
    _progressWriter.Flush();
}

// The caller must have checked that _progressData is set. The callback holds the controller weakly
// because a write may end after it is gone; OnProgressWritten is then skipped, while the caller's
// own callback still runs, after OnProgressWritten when both do.
void PixelArtController::SaveProgressData(ProgressWriter::Written written) {
    Engine::WeakRef<PixelArtController> self = this;
    _progressWriter.Save(*_progressData, ProgressPath(), [self, written = std::move(written)](bool ok) {
        if (auto* controller = self.Get()) controller->OnProgressWritten(ok);
        if (written) written(ok);
    });
}

// Reports a run of failures once: for the outcomes failed, failed, written, failed the event is
// raised by the first and the last, since a successful write resets _saveFailing.
void PixelArtController::OnProgressWritten(bool ok) {
    if (ok) {
        _saveFailing = false;
        return;
    }
    if (_saveFailing) return;
    _saveFailing = true;
    EventProgressSaveFailed.Invoke();
}

std::string PixelArtController::ProgressPath() const {
    return FileUtil::GetFullPath(PatternDirectory(), ProgressData::kFileName, ".json");
}

// The handlers capture the controller by plain pointer, so each call has to be matched by
// UnsubscribeInput before the controller goes away; OnDisable does that.
void PixelArtController::SubscribeInput() {
    if (auto* input = _zoomAndMoveComponent.Get()) {
        input->OnTap = [this](Vector2 p) { return CheckTapHit(p); };
        input->OnTapDone = [this](Vector2 p) { DrawPixel(p); };
        input->OnDrag = [this](const std::vector<Vector2>& p) { DraggingPixels(p); };
        input->OnZooming = [this](float f) { OnZoom(f); };
    }
    // One helper serves the three button lists through a pointer to the handler. Buttons that no
    // longer exist are skipped, and the subscriptions are collected so that one Clear ends them.
    auto subscribeAll = [this](const std::vector<Engine::WeakRef<Engine::UI::Button>>& buttons,
                               void (PixelArtController::*handler)()) {
        for (const auto& ref : buttons)
            if (auto* button = ref.Get())
                _subscriptions.Add(button->EventOnClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    subscribeAll(_cleanerBoosterButtons, &PixelArtController::OnCleanerBoosterClick);
    subscribeAll(_cleanerAllBoosterButtons, &PixelArtController::OnCleanerAllBoosterClick);
    subscribeAll(_finishBoosterButtons, &PixelArtController::OnFinishBoosterClick);
    if (auto* toggle = _easyModToggle.Get())
        _subscriptions.Add(toggle->EventOnValueChanged.Subscribe([this](bool isOn) { ChangeEasyMode(isOn); }));
    // A player may never come back from the background or another window: save on the way out.
    _subscriptions.Add(Engine::Application::EventPauseChanged().Subscribe([this](bool paused) {
        if (paused) SaveProgress();
    }));
    _subscriptions.Add(Engine::Application::EventFocusChanged().Subscribe([this](bool focused) {
        if (!focused) SaveProgress();
    }));
}

void PixelArtController::UnsubscribeInput() {
    // The input component has single callback slots, emptied one by one here; the button, toggle
    // and application subscriptions end together in Clear.
    if (auto* input = _zoomAndMoveComponent.Get()) {
        input->OnTap = nullptr;
        input->OnTapDone = nullptr;
        input->OnDrag = nullptr;
        input->OnZooming = nullptr;
    }
    _subscriptions.Clear();
}

// ---- opening a pattern ----

void PixelArtController::SetData(std::shared_ptr<Engine::Texture2D> texture, std::shared_ptr<PatternMeta> meta,
                                 std::shared_ptr<PatternData> patternData, std::shared_ptr<ProgressData> progressData,
                                 Engine::Camera* camera, Engine::UI::BaseRaycaster* raycaster) {
    // Checked before any member changes, so a damaged pattern leaves the one already open as it
    // was.
    if (std::string damaged = PatternCheck::Check(meta.get(), patternData.get()); !damaged.empty()) {
        Engine::Log::Error("[PixelArtController] " + damaged);
        return;
    }
    if (texture) texture->SetFilterMode(Engine::FilterMode::Point);
    _gameCompleted = false;
    _camera = camera;
    _raycaster = raycaster;
    if (auto* input = _zoomAndMoveComponent.Get()) input->GetLastCellFunc = [this] { return GetLastCell(); };

    // A missing progress, or one that does not fit (kept aside), opens the pattern fresh.
    progressData = PatternFolder::FitProgress(meta->PatternId, *patternData, std::move(progressData));
    _texture = std::move(texture);
    _patternMeta = std::move(meta);
    _patternData = std::move(patternData);
    _progressData = std::move(progressData);
    // Old mistakes and the last painted cell refer to the previous grid and would point at
    // unrelated cells in the new one.
    _wrongPixelsPositions.Clear();
    _lastPixelId = -1;
    _changesAmount = 0;
    _unsavedChanges = false;

    if (auto* numbers = _numericalTextureComponent.Get()) numbers->GetUpdate(_patternData);
    UpdatePatternTextures();
    if (auto* progress = _progressTextureComponent.Get()) progress->SetPattern(_patternData);

    // Stops the routine of the former pattern before another starts, so its count cannot be taken
    // over into the new records.
    ReleaseInit();
    _initPending = true;
    if (IsActiveAndEnabled()) StartInit();

    if (auto* input = _zoomAndMoveComponent.Get()) input->Init(camera, raycaster);

    if (auto* colored = _coloredTexture.Get()) colored->SetTexture(_texture);
    // The rectangle spans one unit per cell, so a repeating texture shows one tile on each: a 60
    // by 40 pattern gives 60 tiles across and 40 up.
    if (auto* stitches = _coloredTextureStitches.Get())
        stitches->SetUvRect({0, 0, static_cast<float>(_patternData->Width), static_cast<float>(_patternData->Height)});
}

void PixelArtController::UpdatePatternTextures() {
    // The order matters: the palette entries are created, the bottom panel is laid out at once,
    // and then its preferred height is read to size the field. Read earlier, the height could
    // still be that of the former palette.
    CreatePalette(_patternData->Palette);
    auto* bottom = _bottomContainer.Get();
    if (bottom) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(bottom);
    auto* main = _mainContainer.Get();
    auto* field = _gameFieldContainer.Get();
    if (main && field) {
        const Vector2 m = main->Size();
        const float b = bottom ? Engine::UI::LayoutUtility::GetPreferredHeight(bottom) : 0.0f;
        const Vector2 f = field->Size();
        const float pivotY = field->Pivot().y;
        // The field keeps its top edge and fills what the palette panel leaves free.
        Vector2 position = field->AnchoredPosition();
        // Example: main height 1000, panel 200, field 700 and pivot 0.5. The field must grow by
        // 100, so the position moves by (700 - 800) * 0.5 = -50, and the extra 50 above the pivot
        // keeps the top edge in place.
        position.y += (f.y - (m.y - b)) * (1 - pivotY);
        field->SetAnchoredPosition(position);
        // Changed by the difference, because SizeDelta is relative to the anchors and need not
        // equal the size itself.
        field->SetSizeDelta(field->SizeDelta() + Vector2{m.x - f.x, m.y - b - f.y});
    }
    if (auto* input = _zoomAndMoveComponent.Get()) input->SetSizeInCells(_patternData->Width, _patternData->Height);
}

void PixelArtController::CreatePalette(const std::vector<Engine::Color32>& palette) {
    if (auto* container = _paletteContainer.Get()) {
        const auto children = container->Children();
        for (auto* child : children) {
            // Detached first, so the container no longer holds the old entry when the new ones are
            // added and measured, whenever the destruction itself takes place.
            child->SetParent(nullptr, false);
            Engine::Object::Destroy(child->GetGameObject());
        }
    }
    _paletteColors.clear();
    auto* prefab = _colorViewPrefab.Get();
    auto* container = _paletteContainer.Get();
    if (!prefab || !container) return;
    // A view needs both a colour and a number sprite, so the shorter list decides: 30 colours with
    // 24 sprites give at most 24 views.
    const std::size_t count = std::min(palette.size(), _numbersAtlas.size());
    Engine::WeakRef<PixelArtController> self = this;
    for (std::size_t i = 0; i < count; ++i) {
        auto* object = Engine::GameObject::Instantiate(prefab, container);
        if (!object) continue;
        if (!object->ActiveSelf()) object->SetActive(true);
        auto* view = object->GetComponent<Views::PaletteColorView>();
        if (!view) continue;
        const auto colorId = static_cast<std::int32_t>(i);
        // The id is captured by value and the controller weakly, so a view that outlives the
        // controller does nothing when it is chosen.
        view->SetColor(_numbersAtlas[i], palette[i], [self, colorId] {
            if (auto* controller = self.Get()) controller->SetCurrentColor(colorId);
        });
        _paletteColors.emplace_back(view);
    }
}

std::vector<Views::PaletteColorView*> PixelArtController::PaletteColors() const {
    std::vector<Views::PaletteColorView*> views;
    views.reserve(_paletteColors.size());
    // A view that has been destroyed is returned as null instead of being left out, which keeps
    // positions in step with _paletteColors; callers must check each pointer.
    for (const auto& ref : _paletteColors) views.push_back(ref.Get());
    return views;
}

// ---- initialization routine and counting job ----

void PixelArtController::StartInit() {
    _routines.Start(InitData());
}

void PixelArtController::ReleaseInit() {
    // A job still running finishes into its own result, which nobody reads any more.
    _routines.StopAll();
    _tasks.reset();
    // An empty _countResult also tells OnEnable that no count is under way.
    _countResult.reset();
}

// Runs on a worker without the controller, so it reads its arguments and writes to out alone. A
// non-empty pattern cell adds to the total and is then right, wrong or unstitched. Pattern 0, 0,
// 1, -1 with progress 0, 1, -1, -1 gives three cells to draw, one right and one mistake, at cell
// 1.
void PixelArtController::CountCells(const PatternData& pattern, const std::vector<std::int32_t>& progress,
                                    CountResult& out) {
    out.States.clear();
    out.Mistakes.clear();
    out.PixelsToDraw = 0;
    out.CorrectPixels = 0;
    const auto width = pattern.Width;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(pattern.CellCount()), pattern.Pixels.size());
    // Palette colours are counted in an array; an id a damaged record holds beyond it goes to the map directly.
    const std::size_t paletteSize = pattern.Palette.size();
    std::vector<ColorState> states(paletteSize);
    std::vector<bool> seen(paletteSize, false);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t c = pattern.Pixels[i];
        if (c < 0) continue;
        // Cells beyond the end of a short progress count as unstitched.
        const std::int32_t p = i < progress.size() ? progress[i] : -1;
        ++out.PixelsToDraw;
        ColorState* state;
        if (static_cast<std::size_t>(c) < paletteSize) {
            seen[static_cast<std::size_t>(c)] = true;
            state = &states[static_cast<std::size_t>(c)];
        } else {
            state = &out.States[c];
        }
        state->PixelsToDraw += 1;
        if (p == c) {
            ++out.CorrectPixels;
            state->CurrentDrawn += 1;
        } else {
            // Done starts as true, so a single cell that is not right is enough to clear it for
            // the colour.
            state->Done = false;
            if (p != -1) {
                const auto index = static_cast<std::int32_t>(i);
                // Added in index order: after a count, the oldest mistake is the one with the
                // lowest index and the newest the one with the highest.
                out.Mistakes.emplace_back(index, CellOf(index, width), p);
            }
        }
    }
    // Palette colours that no cell uses stay out of the map, so lookups by colour must be ready
    // for an absent id.
    for (std::size_t c = 0; c < paletteSize; ++c)
        if (seen[c]) out.States[static_cast<std::int32_t>(c)] = states[c];
}

Engine::Routine PixelArtController::InitData() {
    _colorsStates.clear();
    _pixelsToDraw = 0;
    // Shows 0 % while counting; the record keeps its percentage until the count is known.
    _correctPixels2 = 0;
    ShowPercents(0, false);
    // While this is false, taps, drags and ProcessDrawnPixels return at once, so the progress
    // cannot drift away from the copy being counted.
    _taskCompleted = false;

    // Shared with the worker, so the result stays alive for it even when ReleaseInit drops the
    // controller's reference in the middle of the count.
    auto result = std::make_shared<CountResult>();
    _countResult = result;
    std::shared_ptr<const PatternData> pattern = _patternData;
    // The job reads its own copy of the progress, so nothing it reads can change under it.
    auto progress = std::make_shared<const std::vector<std::int32_t>>(_progressData->Pixels);
    _tasks = Engine::TaskPool::Shared().Run([result, pattern, progress] {
        CountCells(*pattern, *progress, *result);
        // The release store pairs with the acquire load in the polling loop: once the flag is seen
        // there, the states and mistakes written before it are visible too.
        result->Completed.store(true, std::memory_order_release);
    });

    // Polled once a frame from the next one on: the count is taken over at a frame boundary,
    // never inside the call that started it, however quick the worker was.
    do {
        co_await Engine::NextFrame{};
    } while (!result->Completed.load(std::memory_order_acquire));

    _colorsStates = std::move(result->States);
    _pixelsToDraw = result->PixelsToDraw;
    _correctPixels2 = result->CorrectPixels;
    _wrongPixelsPositions.Assign(std::move(result->Mistakes));
    _taskCompleted = true;
    _initPending = false;

    for (const auto& [colorId, state] : _colorsStates) ColorDoneMark(colorId, state.Done);
    SetCorrectPixels(_correctPixels2);
    // Needs _colorsStates filled in above: when colour 0 is already done, the selection moves on
    // to an unfinished colour.
    SetCurrentColor(0);
    if (auto* overlay = _progressTextureComponent.Get()) overlay->UpdateProgress(_progressData);
    WrongPixel(_wrongPixelsPositions.LastMistake());
    _tasks.reset();
    _countResult.reset();
}

// ---- percentage ----

void PixelArtController::SetCorrectPixels(std::int32_t value) {
    if (_progressData) {
        // With nothing to stitch the division below would be by zero.
        if (_pixelsToDraw <= 0) {
            _progressData->Percents = 0;
            ShowPercents(0, false);
        } else {
            // Multiplied in 64 bits so that large counts do not overflow. The division rounds
            // down, so 100 is not shown early: 199 right cells of 200 give 99.
            _progressData->Percents = static_cast<std::int32_t>(static_cast<std::int64_t>(value) * 100 / _pixelsToDraw);
            ShowPercents(_progressData->Percents, true);
        }
    }
    _correctPixels2 = value;
}

// The fixed "0%" serves the time of counting and patterns with nothing to stitch. The slider
// receives the percentage itself, not a fraction of one.
void PixelArtController::ShowPercents(std::int32_t percents, bool formatted) {
    if (auto* text = _currentProgressTxt.Get()) text->SetText(formatted ? Format(kProgressFormat, percents) : "0%");
    if (auto* slider = _progressSlider.Get()) slider->SetValue(static_cast<float>(percents));
}

// ---- colour selection ----

bool PixelArtController::IsNotDone(std::int32_t colorId) const {
    // A colour absent from the map has no cells, so it counts as needing no work and the search in
    // SetCurrentColor passes over it.
    auto it = _colorsStates.find(colorId);
    return it != _colorsStates.end() && !it->second.Done;
}

// Minus one selects the eraser and other ids outside the palette are ignored. A colour already
// done gives way to the next unfinished one above it, or failing that the nearest below. With 1
// and 6 unfinished, asking for a finished 3 selects 6; with 1 alone it selects 1. When nothing is
// unfinished, the requested colour is selected after all.
void PixelArtController::SetCurrentColor(std::int32_t colorId) {
    if (colorId == -1) {
        _currentColorId = -1;
        ColorChanged(-1);
        return;
    }
    const auto totalColors = _patternData ? static_cast<std::int32_t>(_patternData->Palette.size()) : 0;
    if (colorId < 0 || colorId >= totalColors) return;

    auto it = _colorsStates.find(colorId);
    if (it != _colorsStates.end() && it->second.Done) {
        for (std::int32_t id = colorId + 1; id < totalColors; ++id) {
            if (IsNotDone(id)) {
                _currentColorId = id;
                ColorChanged(id);
                return;
            }
        }
        for (std::int32_t id = colorId - 1; id >= 0; --id) {
            if (IsNotDone(id)) {
                colorId = id;
                break;
            }
        }
    }
    _currentColorId = colorId;
    _boosterType = BoosterType::None;
    if (auto* bomb = _bombImage.Get()) bomb->SetColor(_defaultColor);
    EventOnBombUsedColor.Invoke(false);
    ColorChanged(colorId);
}

void PixelArtController::ColorChanged(std::int32_t colorId) {
    EventOnChangeColor.Invoke();
    // Visits each view, so the former choice loses its highlight in the same pass; the eraser's -1
    // matches no palette entry.
    for (std::size_t i = 0; i < _paletteColors.size(); ++i)
        if (auto* view = _paletteColors[i].Get()) view->Selected(static_cast<std::int32_t>(i) == colorId);
    if (auto* eraser = _cleaner.Get()) eraser->Selected(colorId == -1);
    if (auto* numbers = _numericalTextureComponent.Get()) numbers->SetCurrentColor(colorId);
    // The eraser stops here: the view does not move, and _selectedColorId keeps the last real
    // colour for OnHintClick.
    if (colorId == -1) return;
    _selectedColorId = colorId;

    const Vector2 q = ScreenCentreCell();
    const auto nearest = NearestCellNeeding(colorId, q);
    // When no cell needs the colour, the target is the cell at the centre of the screen.
    MoveToCell(nearest.value_or(CellPosition{FloorToCell(q.x), FloorToCell(q.y)}));
}

// Also the handler of the toggle's own change event. The value is read back after being set, so
// where there is a toggle, EasyMode follows what it really holds.
void PixelArtController::ChangeEasyMode(bool isOn) {
    if (auto* toggle = _easyModToggle.Get()) {
        toggle->SetIsOn(isOn);
        EasyMode = toggle->IsOn();
    } else {
        EasyMode = isOn;
    }
}

// ---- flying to cells ----

Vector2 PixelArtController::ScreenCentreCell() const {
    // Gives the centre of the view in cell units with the fraction kept, taken from the camera or,
    // without one, from the boundaries transform. (-1, -1) is the answer when there is no input
    // component.
    auto* input = _zoomAndMoveComponent.Get();
    if (!input) return {-1, -1};
    Vector3 world;
    if (auto* camera = _camera.Get()) {
        const Engine::Rect pixels = camera->PixelRect();
        world = camera->ScreenToWorldPoint({pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 0});
    } else if (auto* boundaries = input->BoundariesTransform()) {
        world = boundaries->Position();
    }
    return input->GetRelativeTouch(world);
}

// Scans the grid for cells of this colour that do not hold it yet, wrongly stitched ones included,
// and keeps the closest to q. The comparison is strict, so a tie goes to the lower index: from (2,
// 0), cells (0, 0) and (4, 0) both have squared distance 4 and the first is kept.
std::optional<CellPosition> PixelArtController::NearestCellNeeding(std::int32_t colorId, Vector2 q) const {
    if (!_patternData || !_progressData) return std::nullopt;
    const auto width = _patternData->Width;
    const auto count = CellCount();
    double best = 100000.0 * 100000.0;  // squared distances keep the same order, ties included
    std::optional<CellPosition> found;
    const auto& pattern = _patternData->Pixels;
    const auto& progress = _progressData->Pixels;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (pattern[index] != colorId || progress[index] == colorId) continue;
        const double dx = static_cast<double>(i % width) - q.x;
        const double dy = static_cast<double>(i / width) - q.y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = CellOf(i, width);
        }
    }
    return found;
}

void PixelArtController::MoveToCell(CellPosition cell) {
    _lastFlyCell = cell;
    if (auto* input = _zoomAndMoveComponent.Get()) input->MoveToCell(cell.X, cell.Y, 0);
}

void PixelArtController::MoveToSelectedColor(CellPosition cell) {
    _lastFlyCell = cell;
    if (auto* input = _zoomAndMoveComponent.Get()) input->MoveToSelectedColor(cell.X, cell.Y);
}

// ---- cells ----

std::int32_t PixelArtController::CellCount() const {
    // The smallest of the grid size and the two array sizes, so any index from 0 up to but
    // excluding it is valid in both arrays; 0 while either record is absent. The cell lookups here
    // rely on this bound.
    if (!_patternData || !_progressData) return 0;
    return static_cast<std::int32_t>(std::min({static_cast<std::size_t>(_patternData->CellCount()),
                                               _patternData->Pixels.size(), _progressData->Pixels.size()}));
}

std::int32_t PixelArtController::PatternColor(std::int32_t index) const {
    // An index out of range gives the same -1 as an empty cell, so callers turn both away with one
    // test.
    if (index < 0 || index >= CellCount()) return -1;
    return _patternData->Pixels[static_cast<std::size_t>(index)];
}

std::int32_t PixelArtController::ProgressColor(std::int32_t index) const {
    if (index < 0 || index >= CellCount()) return -1;
    return _progressData->Pixels[static_cast<std::size_t>(index)];
}

CellPosition PixelArtController::GetLastCell() const {
    // Stays at (-1, -1) after a pattern is opened until a tap or drag reaches a cell that can be
    // stitched.
    if (_lastPixelId == -1 || !_patternData) return {-1, -1};
    return CellOf(_lastPixelId, _patternData->Width);
}

// ---- input ----

bool PixelArtController::CheckTapHit(Vector2 position) {
    if (!_taskCompleted || !_patternData) return false;
    const auto cell = CellAt(position, _patternData->Width, _patternData->Height);
    if (!cell) return false;
    // The bomb goes off on the press. It may fill this very cell, so the answer below is worked
    // out from the progress as the bomb left it.
    if (_boosterType == BoosterType::Bombs) BombDraw(*cell);
    if (_currentColorId == -1) return false;
    const std::int32_t index = CellIndex(*cell, _patternData->Width);
    return PatternColor(index) == _currentColorId && ProgressColor(index) != _currentColorId;
}

void PixelArtController::DrawPixel(Vector2 position) {
    if (!_taskCompleted || !_patternData) return;
    const std::int32_t width = _patternData->Width;
    // Floor rather than truncation, and a position beside the grid (negative ones included)
    // is no cell at all: a point left of or below the picture must not land on a cell of
    // another row, and a tap beside the picture is not worth a log line.
    const auto cell = CellAt(position, width, _patternData->Height);
    if (!cell) return;
    const std::int32_t index = CellIndex(*cell, width);
    const std::int32_t count = CellCount();
    // The grid may be larger than the stored arrays, so a cell inside it can still lie beyond
    // their end.
    if (index >= count) {
        Engine::Log::Info(std::to_string(index) + " and " + std::to_string(count));
        return;
    }
    if (PatternColor(index) == -1) return;
    // Remembered so that a drag starting on this cell does not request it a second time.
    _lastPixelId = index;
    // The current colour is -1 for the eraser, so painting and erasing take the same route.
    BoostDraw({PixelData(index, *cell, _currentColorId)});
}

void PixelArtController::DraggingPixels(const std::vector<Vector2>& positions) {
    if (!_taskCompleted || !_patternData) return;
    const std::int32_t width = _patternData->Width;
    std::vector<PixelData> requests;
    for (const Vector2& position : positions) {
        const auto cell = CellAt(position, width, _patternData->Height);
        if (!cell) continue;
        const auto [x, y] = *cell;
        const std::int32_t index = CellIndex(x, y, width);
        // Several points of a stroke can fall in one cell; this makes a single request of them. A
        // stroke that leaves a cell and comes back does request it again.
        if (index == _lastPixelId) continue;
        const std::int32_t color = PatternColor(index);
        if (color == -1) continue;
        // Near the middle of a cell a point is accepted whatever the cell's colour. Nearer the
        // edge it counts when the cell wants the current colour or the eraser is active, so
        // brushing a neighbour leaves no wrong stitch. The point (3.9, 2.5) lies 0.4 from the
        // middle of cell (3, 2), and that distance is compared with kPreciseGrid. Easy mode needs
        // no such filter, as ProcessDrawnPixels drops wrong colours there.
        if (!EasyMode) {
            const float dx = position.x - (static_cast<float>(x) + 0.5f);
            const float dy = position.y - (static_cast<float>(y) + 0.5f);
            const bool precise = std::sqrt(dx * dx + dy * dy) < kPreciseGrid;
            if (!precise && color != _currentColorId && _currentColorId != -1) continue;
        }
        _lastPixelId = index;
        requests.emplace_back(index, CellPosition{x, y}, _currentColorId);
    }
    // Passed on even when empty, because BoostDraw ignores the list while the finish booster is
    // active.
    BoostDraw(std::move(requests));
}

// Fades the coloured picture as the view zooms in: fraction 0 gives kMaxAlpha, half of kZoomStart
// gives half of that and kZoomStart itself gives zero. Beyond that point both images are disabled,
// and they are enabled again on the way back.
void PixelArtController::OnZoom(float fraction) {
    if (auto* colored = _coloredTexture.Get()) {
        auto* stitches = _coloredTextureStitches.Get();
        if (fraction > kZoomStart) {
            colored->SetEnabled(false);
            if (stitches && stitches->IsEnabled()) stitches->SetEnabled(false);
        } else {
            const float alpha = Engine::Mathf::Clamp01((kZoomStart - fraction) / kZoomStart) * kMaxAlpha;
            const Engine::Color color = colored->GetColor().WithAlpha(alpha);
            colored->SetColor(color);
            if (!colored->IsEnabled()) colored->SetEnabled(true);
            if (stitches) {
                stitches->SetColor(color);
                if (!stitches->IsEnabled()) stitches->SetEnabled(true);
            }
        }
    }
    if (auto* graphic = _numericGraphic.Get())
        if (const auto& material = graphic->GetMaterial()) material->SetFloat(kTransparent, fraction);
    if (auto* icon = _imgZoomFullscreen.Get()) {
        // Compared with a tolerance, since a computed fraction need not be exactly zero when the
        // view is fully zoomed out.
        const bool zoomedOut = Engine::Mathf::Approximately(fraction, 0.0f);
        icon->SetSprite(zoomedOut ? _zoomFullscreenIn : _zoomFullscreenOut);
    }
}

// ---- applying changes ----

void PixelArtController::BoostDraw(std::vector<PixelData> requests) {
    // Chooses by the armed booster what becomes of the requests: the finish booster replaces them
    // with its own, a bomb takes the first as its centre, and otherwise they are applied once
    // those on empty cells are removed.
    if (!_taskCompleted || !_patternData) return;
    switch (_boosterType) {
        case BoosterType::Cheat:
            ProcessDrawnPixels(Boosters::FinishBooster::Requests(*_patternData));
            return;
        case BoosterType::Bombs: {
            if (requests.empty()) return;
            const PixelData& tapped = requests.front();
            // A quick tap on a stitched cell keeps the bomb armed.
            if (ProgressColor(tapped.Id) != -1) return;
            BombDraw(CellOf(tapped.Id, _patternData->Width));
            return;
        }
        case BoosterType::None:
        case BoosterType::Cleaners:
            break;
    }
    std::erase_if(requests, [this](const PixelData& r) { return PatternColor(r.Id) == -1; });
    ProcessDrawnPixels(std::move(requests));
}

// The common end of taps, drags, bombs, the finish booster and clean-all. For each request k is
// the wanted colour, p the one in the cell and c the pattern's, with -1 for none. A cell changes
// at once, so a later request for it in the same batch sees the new value; the percentage,
// overlay, effects and saving follow after the loop.
void PixelArtController::ProcessDrawnPixels(std::vector<PixelData> requests) {
    if (!_taskCompleted || !_patternData || !_progressData) return;
    const std::int32_t width = _patternData->Width;
    const std::int32_t count = CellCount();
    const auto paletteSize = static_cast<std::int32_t>(_patternData->Palette.size());
    std::vector<PixelData> changed;
    std::vector<PixelData> unstitched;
    changed.reserve(requests.size());
    for (const PixelData& request : requests) {
        const std::int32_t i = request.Id;
        const std::int32_t k = request.ColorId;
        // Turned away before an array is touched; k may run from -1, which erases, to the last
        // palette index.
        if (i < 0 || i >= count || k < -1 || k >= paletteSize) continue;
        auto& cell = _progressData->Pixels[static_cast<std::size_t>(i)];
        const std::int32_t p = cell;
        const std::int32_t c = _patternData->Pixels[static_cast<std::size_t>(i)];
        // Passes over requests that change nothing, empty pattern cells and, in easy mode, wrong
        // colours. With c = 2 and an unstitched cell, easy mode drops k = 5 and lets k = 2
        // through; erasing is possible in both modes.
        if (p == k || c == -1 || (EasyMode && k != c && k != -1)) continue;
        // A stitched cell, right or wrong, is cleared before it takes another colour.
        if (p != -1 && k != -1) continue;
        cell = k;
        const PixelData result(i, CellOf(i, width), k);
        if (k == -1) {
            // Removing a right stitch lowers the total and the colour's own count. A wrong stitch
            // was in neither, so it just leaves the mistakes list.
            if (p == c) {
                _correctPixels2 -= 1;
                ColorAmountUpdated(c, -1);
            } else {
                WrongOneCleared(result);
            }
            changed.push_back(result);
            // Keeps the removed colour for the effect; the entry in changed carries -1, which
            // ShowStitchEffect skips.
            unstitched.emplace_back(i, result.MapPosition, p);
        } else {
            if (k == c) {
                _correctPixels2 += 1;
                // May finish the colour and move the selection on in the middle of the batch; the
                // remaining requests keep the colour they carry.
                ColorAmountUpdated(c, +1);
            } else {
                WrongOneDrawn(result);
            }
            changed.push_back(result);
        }
    }
    SetCorrectPixels(_correctPixels2);
    if (!changed.empty()) {
        if (auto* overlay = _progressTextureComponent.Get()) overlay->DrawPixels(changed);
        ShowStitchEffect(changed, true);
        UpdateData(changed);
    }
    if (!unstitched.empty()) ShowStitchEffect(unstitched, false);
    // Comes last, so the completion write finds the cells and the percentage up to date.
    CheckProgress();
}

void PixelArtController::ColorDoneMark(std::int32_t colorId, bool done) {
    // There can be fewer views than colours, so an id without a view is ignored.
    if (colorId < 0 || static_cast<std::size_t>(colorId) >= _paletteColors.size()) return;
    if (auto* view = _paletteColors[static_cast<std::size_t>(colorId)].Get()) view->ColorDone(done);
}

// Adjusts the count of one colour and acts further when its done state flips. With 10 cells to
// draw, going from 9 to 10 sets the mark and from 10 to 9 removes it, while 4 to 5 changes the
// count alone.
void PixelArtController::ColorAmountUpdated(std::int32_t colorId, std::int32_t increment) {
    auto it = _colorsStates.find(colorId);
    if (it == _colorsStates.end()) return;
    ColorState& state = it->second;
    state.CurrentDrawn += increment;
    const bool done = state.CurrentDrawn >= state.PixelsToDraw;
    if (done == state.Done) return;
    state.Done = done;
    ColorDoneMark(colorId, done);
    // Done is already true here, so asking for the finished colour makes SetCurrentColor look for
    // one with work left.
    if (done && colorId == _currentColorId) SetCurrentColor(colorId);
}

// Counts the changed cells towards the next save. The limit is tested after the whole batch, so
// the count may run past it: were it 20, a count of 18 and a batch of 9 would lead to one save at
// 27.
void PixelArtController::UpdateData(const std::vector<PixelData>& changed) {
    const std::int32_t count = CellCount();
    for (const PixelData& entry : changed) {
        if (entry.Id < 0 || entry.Id >= count) continue;
        _progressData->Pixels[static_cast<std::size_t>(entry.Id)] = entry.ColorId;
        _changesAmount += 1;
        _unsavedChanges = true;
    }
    if (_changesAmount < kSaveFrequency) return;
    // A snapshot now; the write itself runs on a worker, off the frame.
    SaveProgressData();
    // Reset as soon as the record is handed to the writer; a write still under way is waited for
    // by the flush in SaveProgress.
    _changesAmount = 0;
    _unsavedChanges = false;
}

std::string PixelArtController::PatternDirectory() const {
    // Without metadata the id falls back to 0. The result ends in a slash, as in "/Patterns/12/"
    // for pattern 12.
    const std::int32_t id = _patternMeta ? _patternMeta->PatternId : 0;
    return FileUtil::PersistentDataPath() + "/Patterns/" + std::to_string(id) + "/";
}

void PixelArtController::CheckProgress() {
    // A pattern without a single cell to stitch is never "finished" by a paint call.
    if (_correctPixels2 != _pixelsToDraw || _gameCompleted || _pixelsToDraw <= 0) return;
    // Set before the write is queued, so later paint calls do not complete the pattern a second
    // time; SetData clears it.
    _gameCompleted = true;
    Engine::Log::Info("Game Completed");
    Engine::WeakRef<PixelArtController> self = this;
    // The callback owns its references to the three records, so it reports the pattern that was
    // completed even if another has been opened before the write ends.
    auto meta = _patternMeta;
    auto data = _patternData;
    auto progress = _progressData;
    // The completion write holds every change so far (the 20-cell count goes on as it was). It
    // goes through the same ordered writer, so an earlier save can never land after it.
    _unsavedChanges = false;
    SaveProgressData([self, meta, data, progress](bool written) {
        auto* controller = self.Get();
        // A failed write raises no completion event; OnProgressWritten has dealt with the failure
        // just before.
        if (!controller || !written) return;
        ++controller->_completedCount;
        controller->EventPatternComplete.Invoke(std::make_shared<GameData>(nullptr, meta, data, progress));
    });
    // Queued apart from the progress write, so the completion event does not wait for the picture.
    WriteCompletePicture();
}

Engine::Image PixelArtController::CompletePicture(const PatternData& pattern, const ProgressData& progress) {
    const std::int32_t width = pattern.Width;
    const std::int32_t height = pattern.Height;
    if (width <= 0 || height <= 0) return {};
    // A cell becomes a square of f by f pixels, larger for narrow patterns: width 60 gives a
    // picture 600 pixels wide, width 150 gives 1200 and width 300 gives 1500.
    const int f = width < 100 ? 10 : (width < 200 ? 8 : 5);
    Engine::Image image(width * f, height * f, kClothColor);
    const auto count = std::min(static_cast<std::size_t>(pattern.CellCount()), progress.Pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t p = progress.Pixels[i];
        // Unstitched cells and ids beyond the palette keep the cloth colour the image was filled
        // with.
        if (p < 0 || static_cast<std::size_t>(p) >= pattern.Palette.size()) continue;
        const Engine::Color32 color = pattern.Palette[static_cast<std::size_t>(p)];
        const bool right = i < pattern.Pixels.size() && pattern.Pixels[i] == p;
        // Over the cloth by the colour's alpha; a wrong stitch shows half transparent, as on the field.
        const float alpha = (color.a / 255.0f) * (right ? 1.0f : 0.5f);
        // A weighted average rounded to the nearest step: with alpha 0.5, a value of 100 over 246
        // gives 173.
        auto mix = [alpha](std::uint8_t over, std::uint8_t under) {
            return static_cast<std::uint8_t>(std::lround(over * alpha + under * (1 - alpha)));
        };
        const Engine::Color32 shown{mix(color.r, kClothColor.r), mix(color.g, kClothColor.g),
                                    mix(color.b, kClothColor.b), 255};
        // With width 60 and f = 10, cell 125 is column 5 of row 2, so its square starts at (50,
        // 20).
        const int cx = static_cast<int>(i % static_cast<std::size_t>(width)) * f;
        const int cy = static_cast<int>(i / static_cast<std::size_t>(width)) * f;
        for (int y = 0; y < f; ++y)
            for (int x = 0; x < f; ++x) image.At(cx + x, cy + y) = shown;
    }
    return image;
}

void PixelArtController::WriteCompletePicture() {
    if (!_patternData || !_progressData || _patternData->CellCount() == 0) return;
    std::shared_ptr<const PatternData> pattern = _patternData;
    // The progress is copied because painting may go on while the worker draws; the pattern is
    // shared, since painting leaves it alone.
    auto progress = std::make_shared<const ProgressData>(*_progressData);
    std::string path = FileUtil::GetFullPath(PatternDirectory(), "Complete", ".jpg");
    Engine::TaskPool::Shared().Run([pattern, progress, path = std::move(path)] {
        std::string error;
        auto bytes = Engine::ImageCodec::EncodeJpeg(CompletePicture(*pattern, *progress), 90, &error);
        // Returning here writes nothing, so a picture saved earlier stays in place.
        if (!bytes) {
            Engine::Log::Error("Cannot encode " + path + ": " + error);
            return;
        }
        FileUtil::WriteBytes(path, *bytes);
    });
}

// ---- stitch effects ----

void PixelArtController::ShowStitchEffect(const std::vector<PixelData>& pixels, bool inAnim) {
    // A batch above kMaxAnimations plays no effect at all instead of a part of it, so a large
    // change simply appears.
    if (pixels.size() > static_cast<std::size_t>(kMaxAnimations) || !EnableStitchEffect) return;
    auto* pool = _effectsPool.Get();
    auto* input = _zoomAndMoveComponent.Get();
    if (!pool || !input || !_patternData) return;
    const auto& palette = _patternData->Palette;
    for (const PixelData& pixel : pixels) {
        if (pixel.ColorId == -1) continue;
        auto* effect = pool->GetObject(kEffectKey);
        if (!effect) {
            // Without an effect from the pool the rest of the batch goes unanimated; the stitches
            // themselves are already in the progress.
            Engine::Log::Info("effectAbsent");
            return;
        }
        auto* transform = effect->GetRectTransform();
        pool->SetParent(effect->GetTransform(), _effectContainer.Get());
        effect->GetTransform()->SetPosition(input->GetPositionByCell(pixel.MapPosition.X, pixel.MapPosition.Y));
        const float effectWidth = transform ? transform->Size().x : 0.0f;
        auto* cells = _cellContainer.Get();
        if (cells && effectWidth > 0 && _patternData->Width > 0) {
            // Makes the effect as wide as one cell: a container 800 wide with 40 cells has cells
            // of 20, so an effect 50 wide gets the scale 0.4.
            const float scale = (cells->Size().x / static_cast<float>(_patternData->Width)) / effectWidth;
            effect->GetTransform()->SetLocalScale({scale, scale, 1});
        }
        const auto colorIndex = static_cast<std::size_t>(pixel.ColorId);
        effect->SetColor(colorIndex < palette.size() ? Engine::Color(palette[colorIndex]) : Engine::Color::White());
        // Held weakly, because the animation can end after the pool or the effect has been
        // destroyed.
        Engine::WeakRef<PixelArtCore::EffectsPool> weakPool = pool;
        Engine::WeakRef<Views::DrawEffectView> weakEffect = effect;
        effect->StartAnimation(inAnim, {[weakPool, weakEffect] {
                                            if (auto* p = weakPool.Get()) p->PutObject(kEffectKey, weakEffect.Get());
                                        },
                                        [weakPool, weakEffect] {
                                            auto* p = weakPool.Get();
                                            auto* e = weakEffect.Get();
                                            if (p && e) p->SetParent(e->GetTransform(), nullptr);
                                        }});
    }
}

// ---- boosters ----

std::int32_t PixelArtController::BombBoosterSize() const {
    // Where there is a slider it holds the size, and its value is cut to a whole number, 4.9 to 4.
    // _bombSize serves when there is none, and SetBombBoosterSize writes by the same choice.
    if (auto* slider = _bombSizeSlider.Get()) return static_cast<std::int32_t>(slider->Value());
    return _bombSize;
}

void PixelArtController::SetBombBoosterSize(std::int32_t size) {
    if (auto* slider = _bombSizeSlider.Get())
        slider->SetValue(static_cast<float>(size));
    else
        _bombSize = size;
}

// Arms the bomb and shows it as armed. It goes off later, in CheckTapHit or through BoostDraw.
void PixelArtController::OnBombBoosterClick() {
    _boosterType = BoosterType::Bombs;
    if (auto* bomb = _bombImage.Get()) bomb->SetColor(_selectedColor);
    EventOnBombUsedColor.Invoke(true);
}

void PixelArtController::DisarmBomb() {
    _boosterType = BoosterType::None;
    if (auto* bomb = _bombImage.Get()) bomb->SetColor(_defaultColor);
    EventOnBombUsedColor.Invoke(false);
}

void PixelArtController::BombDraw(CellPosition centre) {
    auto requests = Boosters::BombPatch::Requests(*_patternData, centre, BombBoosterSize());
    // Disarmed before the changes are applied, so one press sets off one bomb and whatever runs
    // during the drawing finds the booster off.
    DisarmBomb();
    ProcessDrawnPixels(std::move(requests));
}

void PixelArtController::OnHintClick() {
    const Vector2 q = ScreenCentreCell();
    // Uses the last real colour, not the current one, so a hint still has a target while the
    // eraser is active.
    const auto nearest = NearestCellNeeding(_selectedColorId, q);
    MoveToSelectedColor(nearest.value_or(CellPosition{FloorToCell(q.x), FloorToCell(q.y)}));
}

void PixelArtController::OnCleanerBoosterClick() {
    SetCurrentColor(-1);
}

void PixelArtController::OnCleanerAllBoosterClick() {
    _boosterType = BoosterType::Cleaners;
    // Goes to ProcessDrawnPixels without passing through BoostDraw, so the mistakes are erased
    // whichever colour is selected.
    UnStitchSeveral(_wrongPixelsPositions.Count());
    _boosterType = BoosterType::None;
}

void PixelArtController::UnStitchSeveral(std::size_t amount) {
    // Works on copies, because clearing a cell removes its entry from the mistakes list while the
    // requests are still being walked.
    auto requests = _wrongPixelsPositions.Oldest(amount);
    for (auto& request : requests) request.ColorId = -1;
    ProcessDrawnPixels(std::move(requests));
}

void PixelArtController::OnFinishBoosterClick() {
    _boosterType = BoosterType::Cheat;
    // The request is a placeholder, ignored by BoostDraw for this booster. The type stays at Cheat
    // afterwards, which is why later strokes repeat the finish. Cells with a wrong colour keep it,
    // as ProcessDrawnPixels does not paint over a stitch.
    BoostDraw({PixelData()});
}

void PixelArtController::MoveToLastMistake() {
    MoveToCell(_lastWrongPixel);
}

// ---- mistakes ----

void PixelArtController::WrongOneDrawn(const PixelData& pixel) {
    _wrongPixelsPositions.WrongOneDrawn(pixel);
    WrongPixel(_wrongPixelsPositions.LastMistake());
}

void PixelArtController::WrongOneCleared(const PixelData& pixel) {
    _wrongPixelsPositions.WrongOneCleared(pixel);
    // Read back after the removal: when the newest mistake is cleared, the one before it becomes
    // the target of MoveToLastMistake.
    WrongPixel(_wrongPixelsPositions.LastMistake());
}

void PixelArtController::WrongPixel(const std::optional<PixelData>& lastMistake) {
    // With no mistake left, the target falls back to cell (0, 0).
    _lastWrongPixel = lastMistake ? lastMistake->MapPosition : CellPosition{0, 0};
    UpdateMistakes();
}

void PixelArtController::UpdateMistakes() {
    const std::size_t count = _wrongPixelsPositions.Count();
    if (auto* object = _objMistakes.Get()) object->SetActive(count > 0);
    // Set even when the count is 0 and the object hidden, so the text is current when it appears
    // again.
    if (auto* text = _txtMistakes.Get()) text->SetText(Format(kMistakesFormat, static_cast<std::int64_t>(count)));
}

}  // namespace PixelArtCore::Controllers
