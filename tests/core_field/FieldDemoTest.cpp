/*
 * Runs the field demo from its command line arguments to stitched cells. The first part feeds
 * argument lists to the parser; the rest opens the demo on a pattern folder written to a temporary
 * directory. Time comes from a manual clock and touches from a script, so a test sets up its input
 * and then steps frames to let loading, layout and input take effect. The scene, loops, input
 * source and clock are global, which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/demo/FieldDemo.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/patterns/FileUtil.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/tasks/TaskPool.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/LogCapture.h"

namespace {

using PixelArtCore::Demo::FieldDemo;

TEST(FieldDemoArgumentsTest, TheDemoTakesItsOwnArgumentsAndRefusesBadOnes) {
    // ok is the expected return value, wanted tells whether settings come out, and rest is what
    // must remain for other parsers. After a refusal neither settings nor remaining arguments are
    // compared, so rest matters only where ok is true.
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        bool wanted;
        std::vector<std::string> rest;
    };
    // Arguments without any demo flag succeed with no settings. A missing value, an unknown zoom
    // word, a colour that is not a number and a colour without a demo folder are refused.
    const Case cases[] = {
        {{"--frames", "3"}, true, false, {"--frames", "3"}},
        {{"--field-demo", "d/Patterns/7", "--frames", "3"}, true, true, {"--frames", "3"}},
        {{"--field-demo", "d", "--field-zoom", "in", "--field-color", "4"}, true, true, {}},
        {{"--field-demo"}, false, false, {"--field-demo"}},
        {{"--field-demo", "d", "--field-zoom", "sideways"}, false, false, {}},
        {{"--field-demo", "d", "--field-color", "x2"}, false, false, {}},
        {{"--field-color", "2"}, false, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        std::optional<FieldDemo::Settings> settings;
        std::string error;
        const bool ok = FieldDemo::TakeArguments(arguments, settings, error);
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
        EXPECT_EQ(ok, c.ok) << error;
        // The error text is filled exactly when the call is refused.
        EXPECT_EQ(ok, error.empty());
        if (!ok) continue;
        EXPECT_EQ(settings.has_value(), c.wanted);
        EXPECT_EQ(arguments, c.rest);
    }
    std::vector<std::string> arguments{"--field-demo", "d", "--field-zoom", "transition", "--field-color", "4"};
    std::optional<FieldDemo::Settings> settings;
    std::string error;
    ASSERT_TRUE(FieldDemo::TakeArguments(arguments, settings, error));
    EXPECT_EQ(settings->PatternFolder, "d");
    EXPECT_EQ(settings->Zoom, FieldDemo::StartZoom::Transition);
    // Colours count from 1 on the command line and from 0 in the settings, so "4" becomes 3.
    EXPECT_EQ(settings->Color, 3);
}

class FieldDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        MetaEngine::Loops::ResetForTesting();
        Engine::RuntimeLoop::Install();
        _clock = Engine::Time::UseManualClock();
        Engine::Screen::SetSize(540, 960);
        _input = std::make_shared<Engine::ScriptedInputSource>();
        Engine::Input::Reset();
        Engine::Input::SetSource(_input);
        // Only the path is made here, not the folder; the refusal test depends on it being absent
        // at first.
        _folder = (std::filesystem::path(_dir.Path()) / "Patterns" / "7").string();
    }
    // The demo goes first, while the scene, input and loop it runs on still exist. Tweens are
    // killed before the scene is reset, and the clock is handed back last.
    void TearDown() override {
        _demo.reset();
        Platform::TweenManager::Shared().KillAll();
        Engine::Input::SetSource(nullptr);
        Engine::SceneGraph::Reset();
        MetaEngine::Loops::ResetForTesting();
        Engine::RuntimeLoop::Uninstall();
        Engine::Time::UseClock(nullptr);
    }
    // A 4 x 3 pattern with two colours; its top row is empty.
    void WritePattern() {
        using namespace PixelArtCore;
        // Cells run row by row from the bottom, so cell (x, y) is at index y * 4 + x: (2, 0) is
        // index 2 with colour 1, and (0, 1) is index 4 with colour 0.
        PatternData data({0, 0, 1, 1, 0, 1, 1, 0, -1, -1, -1, -1}, {{220, 60, 60, 255}, {60, 90, 200, 255}}, 4, 3);
        FileUtil::WriteFile(PatternMeta(7, 4, 3), _folder, "Meta");
        FileUtil::WriteFile(data, _folder, "Data");
    }
    // Each pass is one frame at 60 per second. Waiting for the pool first makes finished
    // background work visible in that frame, and the clock must move before BeginFrame reads it.
    // Input and canvas layout are brought up to date before the player loop runs.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::TaskPool::Shared().WaitIdle();
            _clock->Advance(1.0 / 60.0);
            Engine::Time::BeginFrame();
            Engine::Input::Update();
            Engine::UI::Canvas::ForceUpdateCanvases();
            Engine::PlayerLoop::RunFrame();
        }
    }

    TestSupport::TempDir _dir;
    std::string _folder;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _input;
    std::unique_ptr<FieldDemo> _demo;
};

TEST_F(FieldDemoTest, AFolderWithoutAPatternIsRefusedWithAClearMessage) {
    std::string error;
    EXPECT_FALSE(FieldDemo::Open({_folder}, &error));
    EXPECT_NE(error.find("no pattern folder at"), std::string::npos) << error;
    // Now the folder exists but is empty, which must give a different message from a missing one.
    std::filesystem::create_directories(_folder);
    EXPECT_FALSE(FieldDemo::Open({_folder}, &error));
    EXPECT_NE(error.find("holds no pattern"), std::string::npos) << error;
}

TEST_F(FieldDemoTest, OpensASmallPatternFillingItsFieldAndStitchesCellsOfTheSelectedColour) {
    WritePattern();
    std::string error;
    // The settings take the colour counted from 0, so 1 is the second colour of the pattern.
    FieldDemo::Settings settings{_folder, FieldDemo::StartZoom::Default, 1};
    {
        TestSupport::LogCapture quiet;  // no preview picture in this folder
        _demo = FieldDemo::Open(settings, &error);
    }
    ASSERT_TRUE(_demo) << error;
    EXPECT_EQ(_demo->SelectedColor(), 1);
    EXPECT_EQ(_demo->Progress().Pixels, std::vector<std::int32_t>(12, -1));  // no Progress.json: a fresh record
    Frames(3);
    auto* zoom = _demo->Zoom();
    // A pattern this small would be a speck at its smallest zoom: it opens at its largest, short of the fit.
    ASSERT_LT(zoom->Limits().MinScale, zoom->Limits().MaxScale);
    ASSERT_LT(zoom->Limits().MaxScale, 1.0f);
    EXPECT_FLOAT_EQ(zoom->Scale(), zoom->Limits().MaxScale);

    // Press cell (2, 0) (colour 1), hold, then drag over (3, 0) (colour 1) and (0, 1) (colour 0).
    auto* camera = Engine::Camera::Main();
    // Screen points are worked out from the cell through the zoom component and the camera, so the
    // touches hit the right cells at whatever scale the demo opened.
    auto screenOf = [&](int x, int y) {
        const auto s = camera->WorldToScreenPoint(zoom->GetPositionByCell(x, y));
        return Engine::Vector2{s.x, s.y};
    };
    Engine::ScriptedFrame press, next;
    press.fingers.push_back({0, screenOf(2, 0)});
    next.fingers.push_back({0, screenOf(3, 0)});
    // The finger keeps id 0 throughout, so this is one touch: two frames still on (2, 0), then a
    // move to (3, 0).
    _input->AddFrame(press).AddFrame(press).AddFrame(next);
    Frames(5);
    // On the bottom row the index equals x, and a stitched cell stores the colour's index, here 1.
    EXPECT_EQ(_demo->Progress().Pixels[2], 1);
    EXPECT_EQ(_demo->Progress().Pixels[3], 1);
    EXPECT_EQ(_demo->Progress().Pixels[0], -1);  // another colour's cell is left alone

    // The pattern already opened at its largest scale, so zooming in must leave it there.
    _demo->ZoomTo(FieldDemo::StartZoom::In);
    Frames(3);
    EXPECT_FLOAT_EQ(zoom->Scale(), zoom->Limits().MaxScale);
}

}  // namespace
