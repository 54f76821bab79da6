/*
 * Drives the pattern settings window with scripted touches and direct slider calls, then checks
 * its labels, preview, saved files and hand-over. OpenWith puts a picture and a recording callback
 * into the window data and returns the view; TapOn and PointOf turn widgets into screen points for
 * the script. A save finishes some frames after the tap, so tests wait for it with FramesUntil
 * before they look at the results. The callback's results gather in handedOver, and each test
 * writes below temporary folders of its own.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternFolder.h"
#include "import/PatternMaker.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/categories/LocalCategoriesManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/panels/NotificationPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowController.h"

namespace PatternSettingsTest {
namespace {

namespace fs = std::filesystem;
using Game::PatternSettingsWindowController;
using Game::PatternSettingsWindowData;
using Game::PatternSettingsWindowView;
using Game::WindowId;

// The window's template and controller with the panels, a data holder and a
// pattern folder of its own.
class PatternSettingsWindowTest : public UiFrameworkTest::FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        c.Bind<MetaEngine::DataHolder::DataHolderManager>();
        // The container and the categories manager share this one storage object. The fixture
        // keeps the categories pointer too, so that tests can ask which patterns are in progress.
        auto storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(prefsDir.Path());
        c.Bind<MetaEngine::StorageData::StorageDataManager>(storage);
        categories = std::make_shared<Game::Managers::LocalCategoriesManager>(storage);
        c.Bind<Game::Managers::LocalCategoriesManager>(categories);
        categories->Initialize();
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::PatternSettings::RegisterPatternSettingsModules(modules);
    }
    void SetUp() override {
        FrameworkTest::SetUp();
        // The test thread takes the part of the main thread: it is the one that runs Frame, so
        // work meant for the main thread has to be tied to it before any save starts.
        Engine::MainThreadDispatcher::BindToCurrentThread();
        Game::Panels::RegisterPanelTemplates();
        Game::PatternSettings::RegisterPatternSettingsTemplate();
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        // The path was set through a static call and would outlast this fixture's temporary
        // folder.
        PixelArtCore::FileUtil::SetPersistentDataPath("");
    }

    template <class F>
    bool FramesUntil(F done) {
        // The limit is real time, since saving isn't tied to the frame count. The condition is
        // tested before the deadline, so success in the last frame still counts, and a save that
        // never ends gives false after ten seconds instead of hanging the run. The short sleep
        // leaves other threads time to work.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }

    // Opens the window for `picture`; the close callback records what it got.
    PatternSettingsWindowView* OpenWith(std::int32_t id, Engine::Image picture) {
        // The callback captures the fixture, so the window must not call it after the fixture is
        // gone. The picture is moved into the texture. The result is null when the window didn't
        // open, which callers assert on first.
        auto data = std::make_shared<PatternSettingsWindowData>(
            id, Engine::Texture2D::FromImage(std::move(picture)),
            [this](std::shared_ptr<PixelArtCore::GameData> gameData) { handedOver.push_back(gameData); });
        Open(WindowId::PatternSettingsWindow, data);
        Frame(30);  // the opening fade
        auto* window = manager->GetWindowViewById(WindowId::PatternSettingsWindow);
        return window ? window->GetGameObject()->GetComponent<PatternSettingsWindowView>() : nullptr;
    }
    PatternSettingsWindowController* Controller() {
        auto* window = manager->GetWindowViewById(WindowId::PatternSettingsWindow);
        if (!window || window->Controllers().empty()) return nullptr;
        return dynamic_cast<PatternSettingsWindowController*>(window->Controllers().front().get());
    }

    static Engine::Vector2 ScreenPoint(Engine::RectTransform* rect, float u, float v) {
        const auto corners = rect->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
        // Goes from the bottom-left corner towards the top-right one, so u and v of 0 to 1 cover
        // the rectangle and 0.5, 0.5 is its centre. Using just two opposite corners supposes that
        // the widget isn't rotated.
        const Engine::Vector3 world{corners[0].x + (corners[2].x - corners[0].x) * u,
                                    corners[0].y + (corners[2].y - corners[0].y) * v, 0};
        const Engine::Vector3 p =
            Engine::UI::RectTransformUtility::WorldToScreenPoint(Engine::UI::RectTransformUtility::CameraFor(rect), world);
        return {p.x, p.y};
    }
    template <class C>
    static Engine::Vector2 Centre(C* c) {
        return ScreenPoint(c->GetGameObject()->GetRectTransform(), 0.5f, 0.5f);
    }
    // Where on the track a value sits.
    static Engine::Vector2 PointOf(Engine::UI::Slider* slider, float value) {
        // Linear share of the range: on a slider from 0 to 200 the value 50 gives t = 0.25, a
        // quarter of the way along. The whole width of the widget counts as the track, so a drag
        // may end near the value and not exactly on it.
        const float t = (value - slider->MinValue()) / (slider->MaxValue() - slider->MinValue());
        return ScreenPoint(slider->GetGameObject()->GetRectTransform(), t, 0.5f);
    }
    template <class C>
    void TapOn(C* c) {
        // The script only queues the touch; playing it delivers the press and the release to the
        // widget.
        script->Tap(Centre(c));
        Play(2);
    }

    // Two solid halves: (200, 60, 20) below, (40, 120, 180) above.
    static Engine::Image TwoTone(int width, int height) {
        Engine::Image picture(width, height, Engine::Color32{200, 60, 20, 255});
        // Row 0 is the bottom, so the loop paints the upper half; with an odd height the middle
        // row belongs to the upper colour. Two flat colours make the quantized palette predictable
        // down to the exact values.
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.At(x, y) = {40, 120, 180, 255};
        return picture;
    }
    std::string PatternFile(std::int32_t id, const std::string& name) const {
        return dataDir.Path() + "/Patterns/" + std::to_string(id) + "/" + name;
    }
    static std::string Read(const std::string& path) {
        // A file that can't be opened reads as an empty string, so a missing file shows up in the
        // caller's checks on the content.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TestSupport::TempDir dataDir;
    TestSupport::TempDir prefsDir;
    std::shared_ptr<Game::Managers::LocalCategoriesManager> categories;
    std::vector<std::shared_ptr<PixelArtCore::GameData>> handedOver;
};

TEST_F(PatternSettingsWindowTest, LabelsShowTheGridColoursAndContrastWordForWord) {
    auto* view = OpenWith(7, TwoTone(1080, 1920));
    ASSERT_NE(view, nullptr);
    const auto& parts = view->GetParts();
    parts.SizeSlider->SetValue(50);
    parts.ColorsAmountSlider->SetValue(12);
    parts.ContrastSlider->SetValue(-25);
    EXPECT_EQ(parts.SizeText->GetText(), "Size: 50x88");  // 50 x 16 / 9 = 88.9
    EXPECT_EQ(parts.ColorsText->GetText(), "Colors: 12");
    EXPECT_EQ(parts.ContrastText->GetText(), "Contrast: -25");
    parts.ContrastSlider->SetValue(0);
    EXPECT_EQ(parts.ContrastText->GetText(), "Contrast: 0");

    // The state reports the contrast as text but the number of colours as a number, and the
    // expected types follow that.
    const nlohmann::json settings = State()["settings"];
    EXPECT_EQ(settings["size"], "50x88");
    EXPECT_EQ(settings["colors"], 12);
    EXPECT_EQ(settings["contrast"], "0");
    EXPECT_EQ(settings["saving"], false);

    EXPECT_EQ(PatternSettingsWindowView::SizeLabel(40, 40), "Size: 40x40");
    // A fraction is kept when there is one, while whole values such as -25 above show no decimals.
    EXPECT_EQ(PatternSettingsWindowView::ContrastLabel(12.5f), "Contrast: 12.5");
}

TEST_F(PatternSettingsWindowTest, SliderRangesAreTheMakersLimitsNarrowedForExtremePictures) {
    auto* view = OpenWith(7, TwoTone(300, 300));
    ASSERT_NE(view, nullptr);
    const auto& parts = view->GetParts();
    EXPECT_EQ(parts.SizeSlider->MinValue(), ImageQuantization::PatternMaker::kMinSize);
    EXPECT_EQ(parts.SizeSlider->MaxValue(), ImageQuantization::PatternMaker::kMaxSize);
    EXPECT_EQ(parts.ColorsAmountSlider->MinValue(), ImageQuantization::PatternMaker::kMinColors);
    EXPECT_EQ(parts.ColorsAmountSlider->MaxValue(), 36);
    // 64 lies past the end of the track and is held at 36.
    parts.ColorsAmountSlider->SetValue(64);
    EXPECT_EQ(view->ColorsAmount(), 36);

    // 1 x 5: a 200-wide grid would be 1000 rows, past the 131071 cells the quantizer counts exactly.
    EXPECT_EQ(PatternSettingsWindowView::SizeRange(100, 500), std::make_pair(10, 161));  // 161 x 805 = 129605
    // 50 x 1: below 50 columns the grid has no row.
    EXPECT_EQ(PatternSettingsWindowView::SizeRange(500, 10), std::make_pair(50, 200));
}

TEST_F(PatternSettingsWindowTest, ContrastFiltersThePreviewLiveAndSizeAndColoursQuantizeOnRelease) {
    auto* view = OpenWith(7, TwoTone(400, 400));
    ASSERT_NE(view, nullptr);
    const auto& parts = view->GetParts();
    // The base for the counts below: the contrast drag leaves it at 1, the size release makes it 2
    // and the colours release 3.
    ASSERT_EQ(view->QuantizeCount(), 1);  // the first preview
    EXPECT_EQ(view->Helper().GetWidth(), PatternSettingsWindowView::kStartSize);
    auto* raw = parts.RawImage;
    ASSERT_NE(raw->GetTexture(), nullptr);
    // The preview texture has one texel per grid cell, so its width follows the grid and not the
    // 400 pixel source.
    EXPECT_EQ(raw->GetTexture()->Width(), PatternSettingsWindowView::kStartSize);

    // Dragging the contrast handle re-filters the shown picture on every move, without quantizing.
    const Engine::Color32 before = view->PreviewImage().At(0, 0);
    script->Drag(PointOf(parts.ContrastSlider, 0), PointOf(parts.ContrastSlider, 100), 8);
    Play(2);
    // The handle needn't land exactly on 100. Red is cut off at 255 by any factor above 127 / 72,
    // about 1.77, so the colour check below holds anyway.
    EXPECT_GT(parts.ContrastSlider->Value(), 90);
    EXPECT_EQ(view->QuantizeCount(), 1);
    EXPECT_EQ(before.r, 200);
    EXPECT_EQ(view->PreviewImage().At(0, 0).r, 255);  // 200 pushed away from 128

    // During a size drag only the label follows; the release quantizes once.
    script->Drag(PointOf(parts.SizeSlider, 60), PointOf(parts.SizeSlider, 100), 12);
    // Eight frames of a twelve-step drag: the finger is still down, so the label has moved on but
    // nothing has been quantized. The Play call after it finishes the drag and lets go.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_NE(parts.SizeText->GetText(), "Size: 60x60");
    EXPECT_EQ(view->QuantizeCount(), 1);
    Play(2);
    EXPECT_EQ(view->QuantizeCount(), 2);
    // Compared with the view's own grid width, because the value a drag ends on depends on the
    // track's layout.
    EXPECT_EQ(view->Helper().GetWidth(), view->GridWidth());
    EXPECT_EQ(raw->GetTexture()->Width(), view->GridWidth());
    EXPECT_EQ(parts.SizeText->GetText(), "Size: " + std::to_string(view->GridWidth()) + "x" + std::to_string(view->GridWidth()));

    // Releasing the colours slider quantizes with the new count.
    script->Drag(PointOf(parts.ColorsAmountSlider, 16), PointOf(parts.ColorsAmountSlider, 2), 6);
    Play(2);
    EXPECT_EQ(view->QuantizeCount(), 3);
    EXPECT_EQ(view->ColorsAmount(), 2);
}

TEST_F(PatternSettingsWindowTest, ContrastShapesPreviewQButNotTheDataAndPlayHandsThePatternOver) {
    auto* view = OpenWith(42, TwoTone(1080, 1920));
    ASSERT_NE(view, nullptr);
    const auto& parts = view->GetParts();
    parts.SizeSlider->SetValue(50);
    view->Quantize();
    // Set after quantizing, so the filter works on a finished grid. The saved data must keep the
    // colours from before it.
    parts.ContrastSlider->SetValue(100);

    TapOn(parts.PlayButton);
    // Checked straight after the tap, while the save is still under way: the blocker has to be up
    // by then to keep further taps out.
    EXPECT_TRUE(view->IsSaving());
    EXPECT_TRUE(parts.RaycastBlocker->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return !handedOver.empty(); }));
    ASSERT_EQ(handedOver.size(), 1u);

    const auto& game = handedOver[0];
    // By the time the callback has run, the files, the category state and the data holder must all
    // be ready, as nothing below waits any longer.
    ASSERT_TRUE(game->TargetMeta && game->TargetData && game->TargetProgressData);
    EXPECT_EQ(game->TargetMeta->PatternId, 42);
    EXPECT_EQ(game->TargetMeta->Width, 50);
    EXPECT_EQ(game->TargetMeta->Height, 88);
    EXPECT_EQ(game->TargetProgressData->Percents, 0);
    EXPECT_TRUE(categories->IsInProgress(42));
    auto holder = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
    // Compares pointers: the holder must have the same object the callback received, not an equal
    // copy.
    EXPECT_EQ(holder->GetData<PixelArtCore::GameData>(), game);

    // PreviewQ.png: the contrast-filtered colours; Data.json: the quantized ones.
    auto preview = Engine::ImageCodec::Load(PatternFile(42, "PreviewQ.png"));
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->width, 50);
    EXPECT_EQ(preview->height, 88);
    // 2.27 x (200 - 128) + 128 = 291, cut off at 255. It also shows that the PNG kept the row
    // order: the upper half's red of 40 would have ended at 0.
    EXPECT_EQ(preview->At(0, 0).r, 255);
    EXPECT_EQ(preview->At(0, 0).g, 0);  // 60 -> 2.27 x (60 - 128) + 128 < 0
    auto data = PixelArtCore::PatternData::FromJson(Read(PatternFile(42, "Data.json")));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Palette.size(), 2u);
    // Row 0 first: the lower half's colour is the first palette entry, unfiltered.
    EXPECT_EQ(data->Palette[0], (Engine::Color32{200, 60, 20, 255}));
    EXPECT_EQ(data->Palette[1], (Engine::Color32{40, 120, 180, 255}));
    // The data in memory and the data on disk must agree, both without the contrast.
    EXPECT_EQ(game->TargetData->Palette, data->Palette);
    EXPECT_TRUE(fs::exists(PatternFile(42, "Meta.json")));
    EXPECT_TRUE(fs::exists(PatternFile(42, "Progress.json")));

    Frame(30);  // the closing fade
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::PatternSettingsWindow));
}

TEST_F(PatternSettingsWindowTest, BackWritesNothingAndLeavesThePatternUnstarted) {
    auto* view = OpenWith(43, TwoTone(200, 300));
    ASSERT_NE(view, nullptr);
    TapOn(view->GetParts().BackButton);
    Frame(30);
    // Nothing signals that a write did not happen, so the test gives a stray one 20 frames and at
    // least 40 ms to show itself before it checks that no file exists.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::PatternSettingsWindow));
    EXPECT_TRUE(handedOver.empty());
    EXPECT_FALSE(categories->IsInProgress(43));
    EXPECT_FALSE(fs::exists(dataDir.Path() + "/Patterns/43"));
    EXPECT_FALSE(PixelArtCore::PatternFolder::IsStarted(43));
    EXPECT_FALSE(State().contains("settings"));
}

TEST_F(PatternSettingsWindowTest, AFailedWriteEndsTheBlockWithARedNotificationAndStartsNothing) {
    // A file where the pattern folders should go: nothing can be written below it.
    std::ofstream(dataDir.Path() + "/Patterns") << "in the way";
    auto* view = OpenWith(44, TwoTone(200, 200));
    ASSERT_NE(view, nullptr);
    TapOn(view->GetParts().PlayButton);
    // The callback never comes after a failure, so the test waits for the saving flag to drop. The
    // view may still be used afterwards because a failed save leaves the window open.
    ASSERT_TRUE(FramesUntil([&] { return !view->IsSaving(); }));
    Frame(2);
    EXPECT_FALSE(view->GetParts().RaycastBlocker->ActiveSelf());
    EXPECT_TRUE(handedOver.empty());
    EXPECT_FALSE(categories->IsInProgress(44));
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::PatternSettingsWindow));
    ASSERT_TRUE(manager->IsPanelOpen(WindowId::NotificationPanel));
    auto* panel = manager->GetAPanelViewById(WindowId::NotificationPanel);
    auto* note = panel->GetGameObject()->GetComponent<Game::NotificationPanelView>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->NotificationText()->GetText(), PatternSettingsWindowController::kSaveFailedText);
    const Engine::Color color = note->NotificationText()->GetColor();
    // Red at full and green at zero rule out white and yellow text.
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_FALSE(PixelArtCore::PatternFolder::IsStarted(44));
    EXPECT_TRUE(log.Contains("[PatternSettingsWindow] the pattern was not saved"));
}

}  // namespace
}  // namespace PatternSettingsTest
