// The play mode on the real app shell (GL ES 3 on SDL's offscreen driver): a
// small pattern completed by simulated touches, with screenshots at the start,
// half-way and at the end written to play_mode/ in the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/controller/PixelArtController.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/patterns/FileUtil.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Vector2;
using PixelArtCore::FileUtil;
using PixelArtCore::PatternData;
using PixelArtCore::PatternMeta;
using PixelArtCore::ProgressData;
using PixelArtCore::Play::PlayScreen;

// A heart on cream with a pink shine and a green stem; the corners stay empty.
Engine::Image HeartPicture() {
    const std::vector<std::string> rows{
        ".CCCCCCCCCC.", "CCRRCCCCRRCC", "CRRRRCCRRRRC", "CRPRRRRRRRRC", "CRPPRRRRRRRC", "CRRRRRRRRRRC",
        "CCRRRRRRRRCC", "CCCRRRRRRCCC", "CCCCRRRRCCCC", "CCCCCRRCCCCC", "CCCCGGCCCCCC", ".CCCCGCCCCC.",
    };
    Engine::Image image(12, 12);
    for (int r = 0; r < 12; ++r) {
        for (int x = 0; x < 12; ++x) {
            Engine::Color32 c{};
            switch (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]) {
                case 'C':
                    c = {244, 230, 210, 255};
                    break;
                case 'R':
                    c = {214, 84, 82, 255};
                    break;
                case 'P':
                    c = {246, 170, 164, 255};
                    break;
                case 'G':
                    c = {104, 160, 100, 255};
                    break;
                default:
                    break;
            }
            image.At(x, 11 - r) = c;
        }
    }
    return image;
}

class PlayModeRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = std::filesystem::path(_dir.Path()) / "Patterns" / "42";
        std::filesystem::create_directories(folder);
        const auto picture = HeartPicture();
        const auto pattern = PatternData::FromImage(picture);
        ASSERT_TRUE(FileUtil::WriteFile(PatternMeta(42, 12, 12), folder.string(), "Meta"));
        ASSERT_TRUE(FileUtil::WriteFile(pattern, folder.string(), "Data"));
        ASSERT_TRUE(FileUtil::WriteFile(ProgressData(12, 12), folder.string(), "Progress"));
        ASSERT_TRUE(FileUtil::WriteBytes((folder / "PreviewQ.png").string(), *Engine::ImageCodec::EncodePng(picture)));
        _folder = folder.string();

        Engine::AppOptions options;
        options.offscreen = true;
        _shell = std::make_unique<Engine::AppShell>(options);
        std::string error;
        ASSERT_TRUE(_shell->Start(error)) << "no GL ES 3 window on the offscreen driver: " << error;
        _clock = Engine::Time::UseManualClock();
        Engine::Application::SetTargetFrameRate(0);
        _touches = std::make_shared<Engine::ScriptedInputSource>();
        _touches->SetDpi(160);  // a phone's density: the field's cells are sized in inches
        Engine::Input::SetSource(_touches);
        std::filesystem::create_directories("play_mode");
    }

    void TearDown() override {
        _screen.reset();
        Engine::TaskPool::Shared().WaitIdle();
        if (_shell) _shell->Shutdown();
        Engine::SceneManager::Clear();
        Engine::Application::SetTargetFrameRate(60);
        Engine::Time::UseClock(nullptr);
        FileUtil::SetPersistentDataPath("");
    }

    // One frame with these fingers down (screen pixels).
    void Frame(std::vector<Vector2> fingers = {}) {
        Engine::ScriptedFrame frame;
        for (const auto& at : fingers) frame.fingers.push_back({0, at, false});
        _touches->AddFrame(frame);
        _clock->Advance(1.0 / 60.0);
        _shell->Frame();
    }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Until the field has stopped flying and the workers are done.
    void Calm() {
        // The first fly starts only once the counting has been taken over, which a loaded machine may delay.
        for (int i = 0; i < 240 && !_screen->Controller()->TaskCompleted(); ++i) {
            Engine::TaskPool::Shared().WaitIdle();
            Frame();
        }
        for (int i = 0; i < 240 && _screen->Zoom()->IsZooming(); ++i) Frame();
        Engine::TaskPool::Shared().WaitIdle();
        Idle(2);
    }

    Vector2 ScreenOf(Engine::Vector3 world) const {
        const auto p = _screen->Camera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vector2 CellOnScreen(int x, int y) const { return ScreenOf(_screen->Zoom()->GetPositionByCell(x, y)); }

    void Tap(Vector2 at) {
        Frame({at});
        Frame();
        Frame();
    }
    // Press on the first cell, hold into the second frame, then slide over the rest.
    void Paint(const std::vector<std::pair<int, int>>& cells) {
        Frame({CellOnScreen(cells[0].first, cells[0].second)});
        for (const auto& [x, y] : cells) Frame({CellOnScreen(x, y)});
        Frame();
        Frame();
    }

    void Shot(const std::string& name) {
        std::optional<Engine::Image> shot;
        Engine::Renderer::RequestScreenshot([&shot](const Engine::Image& image) { shot = image; });
        Frame();
        ASSERT_TRUE(shot) << "no screenshot for " << name;
        auto png = Engine::ImageCodec::EncodePng(*shot);
        ASSERT_TRUE(png);
        ASSERT_TRUE(FileUtil::WriteBytes("play_mode/" + name + ".png", *png));
        _shots.push_back(*shot);
    }

    // The runs of neighbouring cells in a row that still need `color`.
    std::vector<std::vector<std::pair<int, int>>> RunsOf(int color) const {
        const auto& pattern = *_screen->Pattern();
        const auto& progress = *_screen->Progress();
        std::vector<std::vector<std::pair<int, int>>> runs;
        for (int y = pattern.Height - 1; y >= 0; --y) {
            std::vector<std::pair<int, int>> run;
            for (int x = 0; x <= pattern.Width; ++x) {
                const bool needs = x < pattern.Width && pattern.GetPixel(x, y) == color && progress.Map(x, y) != color;
                if (needs) {
                    run.emplace_back(x, y);
                } else if (!run.empty()) {
                    runs.push_back(run);
                    run.clear();
                }
            }
        }
        return runs;
    }

    TestSupport::TempDir _dir;
    std::string _folder;
    std::unique_ptr<Engine::AppShell> _shell;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _touches;
    std::unique_ptr<PlayScreen> _screen;
    std::vector<Engine::Image> _shots;
};

TEST_F(PlayModeRun, ASmallPatternIsCompletedByTouchesAndSaved) {
    TestSupport::LogCapture log;
    std::string error;
    Engine::SceneManager::AddToBuild(0, "Play", [&](Engine::Scene&) {
        _screen = PlayScreen::Open({_folder, PlayScreen::Layout::Full}, &error);
    });
    Engine::SceneManager::LoadSceneImmediate(0);
    ASSERT_TRUE(_screen) << error;
    auto& controller = *_screen->Controller();
    Idle(45);  // the cover fades and the first fly ends
    Calm();
    ASSERT_TRUE(controller.TaskCompleted());
    Shot("start");

    const int colors = static_cast<int>(_screen->Pattern()->Palette.size());
    ASSERT_EQ(colors, 4);
    bool halfShown = false, mistakeMade = false;
    for (int color = 0; color < colors; ++color) {
        // Pick the colour on the palette, as a player would.
        if (controller.CurrentColorId() != color) {
            auto* view = _screen->PaletteView(color);
            ASSERT_TRUE(view);
            Tap(ScreenOf(view->GetTransform()->Position()));
            Calm();
        }
        ASSERT_EQ(controller.CurrentColorId(), color);
        for (const auto& run : RunsOf(color)) {
            auto path = run;
            // Once, half-way, the finger slides one cell too far: a wrong stitch.
            const int x = path.back().first + 1, y = path.back().second;
            if (!mistakeMade && controller.Percents() >= 40 && x < 12 && _screen->Pattern()->GetPixel(x, y) >= 0 &&
                _screen->Pattern()->GetPixel(x, y) != color && _screen->Progress()->Map(x, y) < 0) {
                path.emplace_back(x, y);
                mistakeMade = true;
            }
            Paint(path);
            Calm();
            if (!halfShown && controller.Percents() >= 50) {
                halfShown = true;
                Shot("half");
            }
        }
    }
    ASSERT_TRUE(mistakeMade);
    ASSERT_TRUE(halfShown);

    // The mistake is the last cell left: the eraser clears it, its colour goes in.
    ASSERT_EQ(controller.WrongPixelsPositions().size(), 1u);
    const auto wrong = controller.WrongPixelsPositions().front();
    EXPECT_LT(controller.Percents(), 100);
    const int rightColor = _screen->Pattern()->GetPixel(wrong.MapPosition.X, wrong.MapPosition.Y);
    Tap(ScreenOf(_screen->Root()->GetTransform()->Find("Canvas/Main/Bottom/Tools/Eraser/PaletteColor")->Position()));
    ASSERT_EQ(controller.CurrentColorId(), -1);
    Tap(CellOnScreen(wrong.MapPosition.X, wrong.MapPosition.Y));
    EXPECT_TRUE(controller.WrongPixelsPositions().empty());
    Tap(ScreenOf(_screen->PaletteView(rightColor)->GetTransform()->Position()));
    Calm();
    // A quick tap: a press-and-hold would start on the cell tapped last, which a drag skips.
    Tap(CellOnScreen(wrong.MapPosition.X, wrong.MapPosition.Y));
    Calm();
    Idle(40);  // the completion banner settles
    Shot("end");

    EXPECT_EQ(controller.Percents(), 100);
    EXPECT_EQ(controller.CompletedCount(), 1);
    EXPECT_TRUE(_screen->CompleteShown());
    EXPECT_TRUE(log.Contains("Game Completed"));
    auto stored = FileUtil::LoadFile<ProgressData>(_folder, "Progress");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Percents, 100);
    EXPECT_EQ(stored->Pixels, _screen->Pattern()->Pixels);
    auto complete = Engine::ImageCodec::Load(_folder + "/Complete.jpg");
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->width, 120);
    for (int color = 0; color < colors; ++color)
        EXPECT_TRUE(_screen->PaletteView(color)->CompleteImage()->ActiveSelf()) << "colour " << color;

    // The shots differ where the stitches went in: start, half and end are three pictures.
    ASSERT_EQ(_shots.size(), 3u);
    EXPECT_NE(_shots[0].pixels, _shots[1].pixels);
    EXPECT_NE(_shots[1].pixels, _shots[2].pixels);
}

}  // namespace
