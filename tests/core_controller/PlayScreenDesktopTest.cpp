// The play screen on the app shell's offscreen window as a desktop uses it: drawing only
// when something moves, a landscape window with the palette beside the field and a
// palette that scrolls, Escape, quitting with unsaved stitches, and a resize under a held
// pointer. Screenshots go to play_desktop/ in the build folder.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/controller/PixelArtController.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/patterns/FileUtil.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Vector2;
using PixelArtCore::FileUtil;
using PixelArtCore::PatternData;
using PixelArtCore::PatternMeta;
using PixelArtCore::ProgressData;
using PixelArtCore::Play::PlayScreen;

constexpr int kSide = 18;
constexpr int kColors = 36;

// Diagonal bands of 36 soft colours, every cell numbered.
PatternData BandsPattern() {
    std::vector<std::int32_t> cells(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) cells[static_cast<std::size_t>(x + y * kSide)] = (x + y) % kColors;
    std::vector<Engine::Color32> palette;
    for (int i = 0; i < kColors; ++i)
        palette.push_back({static_cast<std::uint8_t>(150 + (i * 37) % 100),
                           static_cast<std::uint8_t>(120 + (i * 53) % 120),
                           static_cast<std::uint8_t>(110 + (i * 71) % 130), 255});
    return PatternData(std::move(cells), std::move(palette), kSide, kSide);
}

struct Window {
    int width, height;
    Engine::AppOptions::Redraw redraw = Engine::AppOptions::Redraw::Auto;
};

class PlayScreenDesktop : public ::testing::Test {
protected:
    void Open(Window window) {
        const auto folder = std::filesystem::path(_dir.Path()) / "Patterns" / "5";
        ASSERT_TRUE(FileUtil::WriteFile(PatternMeta(5, kSide, kSide), folder.string(), "Meta"));
        ASSERT_TRUE(FileUtil::WriteFile(BandsPattern(), folder.string(), "Data"));
        ASSERT_TRUE(FileUtil::WriteFile(ProgressData(kSide, kSide), folder.string(), "Progress"));
        _folder = folder.string();

        Engine::AppOptions options;
        options.offscreen = true;
        options.width = window.width;
        options.height = window.height;
        options.redraw = window.redraw;
        _shell = std::make_unique<Engine::AppShell>(options);
        std::string error;
        ASSERT_TRUE(_shell->Start(error)) << "no GL ES 3 window on the offscreen driver: " << error;
        _clock = Engine::Time::UseManualClock();
        Engine::Application::SetTargetFrameRate(0);
        _input = std::make_shared<Engine::ScriptedInputSource>();
        _input->SetDpi(110);  // a desktop monitor
        Engine::Input::SetSource(_input);
        std::filesystem::create_directories("play_desktop");

        Engine::SceneManager::AddToBuild(0, "Play", [&](Engine::Scene&) {
            _screen = PlayScreen::Open({_folder, PlayScreen::Layout::Full}, &error);
        });
        Engine::SceneManager::LoadSceneImmediate(0);
        ASSERT_TRUE(_screen) << error;
        Idle(45);
        Calm();
        ASSERT_TRUE(_screen->Controller()->TaskCompleted());
    }

    void TearDown() override {
        _screen.reset();
        Engine::TaskPool::Shared().WaitIdle();
        if (_shell) _shell->Shutdown();
        Engine::SceneManager::Clear();
        Engine::Application::SetTargetFrameRate(60);
        Engine::Application::ClearQuitRequest();
        Engine::Time::UseClock(nullptr);
        FileUtil::SetPersistentDataPath("");
    }

    void Frame(Engine::ScriptedFrame frame = {}) {
        _input->AddFrame(std::move(frame));
        _clock->Advance(1.0 / 60.0);
        _shell->Frame();
    }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Until the counting has been taken over, the field has stopped flying and the workers are done.
    void Calm() {
        for (int i = 0; i < 240 && !_screen->Controller()->TaskCompleted(); ++i) {
            Engine::TaskPool::Shared().WaitIdle();
            Frame();
        }
        for (int i = 0; i < 240 && _screen->Zoom()->IsZooming(); ++i) Frame();
        Engine::TaskPool::Shared().WaitIdle();
        Idle(3);
    }
    Engine::ScriptedFrame Finger(Vector2 at) {
        Engine::ScriptedFrame f;
        f.fingers.push_back({0, at, false});
        return f;
    }
    Engine::ScriptedFrame Key(Engine::KeyCode key) {
        Engine::ScriptedFrame f;
        f.keys.push_back(key);
        return f;
    }
    Vector2 ScreenOf(Engine::Vector3 world) const {
        const auto p = _screen->Camera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vector2 CellOnScreen(int x, int y) const { return ScreenOf(_screen->Zoom()->GetPositionByCell(x, y)); }
    // Screen rectangle (min, max) of an object under the screen's root.
    std::pair<Vector2, Vector2> ScreenRect(const char* path) const {
        auto* t = _screen->Root()->GetTransform()->Find(path);
        EXPECT_TRUE(t) << path;
        if (!t) return {};
        const auto c = t->GetGameObject()->GetRectTransform()->GetWorldCorners();
        return {ScreenOf(c[0]), ScreenOf(c[2])};
    }
    void Shot(const std::string& name) {
        std::optional<Engine::Image> shot;
        Engine::Renderer::RequestScreenshot([&shot](const Engine::Image& image) { shot = image; });
        Frame();
        ASSERT_TRUE(shot) << "no screenshot for " << name;
        auto png = Engine::ImageCodec::EncodePng(*shot);
        ASSERT_TRUE(png);
        ASSERT_TRUE(FileUtil::WriteBytes("play_desktop/" + name + ".png", *png));
    }

    TestSupport::TempDir _dir;
    std::string _folder;
    std::unique_ptr<Engine::AppShell> _shell;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _input;
    std::unique_ptr<PlayScreen> _screen;
};

TEST_F(PlayScreenDesktop, NothingIsDrawnWhileNothingMovesAndInputDrawsAgain) {
    Open({540, 960, Engine::AppOptions::Redraw::OnDemand});
    ASSERT_TRUE(_shell->DrawsOnDemand());
    // The opening fades and flies are drawn; then the screen comes to rest.
    for (int i = 0; i < 120 && Engine::FrameRequests::DrewLastFrame(); ++i) Frame();
    const auto atRest = Engine::FrameRequests::DrawnFrames();
    Idle(60);  // one second with nothing moving
    EXPECT_EQ(Engine::FrameRequests::DrawnFrames() - atRest, 0);
    EXPECT_FALSE(Engine::FrameRequests::Pending());

    // A stroke is drawn at once, the frame it happens.
    const Vector2 cell = CellOnScreen(0, 0);
    const auto beforeStroke = Engine::FrameRequests::DrawnFrames();
    Frame(Finger(cell));
    EXPECT_EQ(Engine::FrameRequests::DrawnFrames() - beforeStroke, 1);
    Frame(Finger(cell));
    Frame();
    EXPECT_EQ(_screen->Progress()->Pixels[0], 0);
    // Its stitch effect plays on, then the screen rests again.
    for (int i = 0; i < 240 && Engine::FrameRequests::DrewLastFrame(); ++i) Frame();
    const auto settled = Engine::FrameRequests::DrawnFrames();
    Idle(60);
    EXPECT_EQ(Engine::FrameRequests::DrawnFrames() - settled, 0);
}

TEST_F(PlayScreenDesktop, AnOffscreenRunDrawsEveryFrame) {
    Open({540, 960});
    EXPECT_FALSE(_shell->DrawsOnDemand());
    const auto before = Engine::FrameRequests::DrawnFrames();
    Idle(30);
    EXPECT_EQ(Engine::FrameRequests::DrawnFrames() - before, 30);
}

TEST_F(PlayScreenDesktop, ALandscapeWindowPutsThePaletteBesideTheFieldAndItsRowsScroll) {
    // A wide, low window: the panel's rows do not fit beside the field.
    Open({1200, 400});
    // Everything below is measured once the layout has settled: on a busy machine a late layout
    // pass would otherwise move the palette between measuring it and pointing the wheel at it.
    Calm();
    Idle(40);
    ASSERT_TRUE(_screen->PaletteBeside());
    Shot("landscape");
    const auto field = ScreenRect("Canvas/Main/Field");
    const auto panel = ScreenRect("Canvas/Main/Bottom");
    const auto main = ScreenRect("Canvas/Main");
    EXPECT_LE(field.second.x, panel.first.x + 1);                                     // the panel is right of the field
    EXPECT_NEAR(field.second.y - field.first.y, main.second.y - main.first.y, 1.0f);  // the field has the height
    EXPECT_NEAR(panel.second.y - panel.first.y, main.second.y - main.first.y, 1.0f);

    auto* scroll = _screen->Root()
                       ->GetTransform()
                       ->Find("Canvas/Main/Bottom/Palette")
                       ->GetGameObject()
                       ->GetComponent<Engine::UI::ScrollView>();
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(scroll->Vertical());
    const Engine::Rect content = scroll->ContentBounds(), view = scroll->ViewBounds();
    ASSERT_GT(content.height, view.height + 50);
    // The last colour's button is below the palette's visible part until the palette scrolls.
    auto* last = _screen->PaletteView(kColors - 1);
    ASSERT_TRUE(last);
    const auto palette = ScreenRect("Canvas/Main/Bottom/Palette");
    auto lastCentre = [&] { return ScreenOf(last->GetTransform()->Position()); };
    EXPECT_LT(lastCentre().y, palette.first.y);
    // The wheel over the palette scrolls it (and does not zoom the field).
    const float scale = _screen->Zoom()->Scale();
    Engine::ScriptedFrame wheel;
    wheel.mouse = (palette.first + palette.second) * 0.5f;
    wheel.wheel = {0, -6};
    Frame(wheel);
    Idle(40);
    EXPECT_GT(lastCentre().y, palette.first.y);
    EXPECT_LT(lastCentre().y, palette.second.y);
    EXPECT_FLOAT_EQ(_screen->Zoom()->Scale(), scale);
    Shot("landscape_scrolled");
    // Selecting a colour out of sight scrolls it into view: the first one, back at the top.
    _screen->Controller()->SetCurrentColor(0);
    Calm();
    const Vector2 first = ScreenOf(_screen->PaletteView(0)->GetTransform()->Position());
    EXPECT_GT(first.y, palette.first.y);
    EXPECT_LT(first.y, palette.second.y);
}

TEST_F(PlayScreenDesktop, APortraitWindowKeepsThePanelUnderTheFieldWithFourRowsAtMost) {
    Open({540, 960});
    EXPECT_FALSE(_screen->PaletteBeside());
    const auto field = ScreenRect("Canvas/Main/Field");
    const auto panel = ScreenRect("Canvas/Main/Bottom");
    EXPECT_GE(field.first.y + 1, panel.second.y);  // the field is above the panel
    const auto palette = ScreenRect("Canvas/Main/Bottom/Palette");
    // Four rows of 50 with 5 between, on the canvas of 540 x 960 (one pixel a unit).
    EXPECT_NEAR(palette.second.y - palette.first.y, 215.0f, 1.0f);
}

TEST_F(PlayScreenDesktop, EscapeLeavesAndQuittingKeepsTheUnsavedStitches) {
    Open({540, 960});
    // Three stitches: far below the 20 that save during play.
    for (int x = 0; x < 3; ++x) {
        _screen->Controller()->SetCurrentColor(x);  // the bands' colour there
        _screen->Controller()->DrawPixel({x + 0.5f, 0.5f});
    }
    ASSERT_EQ(_screen->Controller()->ChangesAmount(), 3);
    Frame(Key(Engine::KeyCode::Escape));
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    Engine::Application::ClearQuitRequest();
    bool backed = false;
    _screen->OnBack = [&backed] { backed = true; };
    Frame();
    Frame(Key(Engine::KeyCode::Escape));
    EXPECT_TRUE(backed);
    EXPECT_FALSE(Engine::Application::IsQuitRequested());

    // The window is closed: SDL's quit ends the run, the screen goes, the stitches stay.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Frame();
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_EQ(_shell->Run(), 0);  // returns at once
    _screen.reset();
    _shell->Shutdown();
    auto stored = FileUtil::LoadFile<ProgressData>(_folder, "Progress");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Pixels[0], 0);
    EXPECT_EQ(stored->Pixels[1], 1);
    EXPECT_EQ(stored->Pixels[2], 2);
}

TEST_F(PlayScreenDesktop, TheWindowTurnsLandscapeUnderAHeldFingerAndBack) {
    Open({540, 960});
    ASSERT_FALSE(_screen->PaletteBeside());
    // A finger held on the field, panning.
    const Vector2 at = CellOnScreen(9, 9);
    Frame(Finger(at));
    Frame(Finger(at + Vector2{20, 0}));
    Frame(Finger(at + Vector2{30, 0}));
    _shell->Resize(960, 540);
    for (int i = 0; i < 5; ++i) Frame(Finger(at + Vector2{40.0f + i, 0}));
    EXPECT_TRUE(_screen->PaletteBeside());
    Frame();
    Calm();
    const auto field = ScreenRect("Canvas/Main/Field");
    EXPECT_GT(field.second.y - field.first.y, 400.0f);
    _shell->Resize(540, 960);
    Idle(3);
    EXPECT_FALSE(_screen->PaletteBeside());
    // The field still paints.
    _screen->Controller()->SetCurrentColor(0);
    Calm();
    const Vector2 cell = CellOnScreen(0, 0);
    Frame(Finger(cell));
    Frame(Finger(cell));
    Frame();
    EXPECT_EQ(_screen->Progress()->Pixels[0], 0);
}

}  // namespace
