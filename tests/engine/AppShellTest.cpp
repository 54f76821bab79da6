/*
 * Tests the application shell in two parts: how a command line becomes options, and how a shell
 * with those options runs. The second part starts an offscreen shell, builds a small scene, lets
 * it run a fixed number of frames and checks the hooks, the focus event, the saved picture and the
 * exit code. A shell is started before the scene is built and shut down before the next one is
 * created.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::AppOptions;
using Engine::AppShell;

// Puts a program name in front, as the parser expects in argv[0], so tests list only the real
// arguments. The vector is taken by value, so the caller's list stays unchanged. The result is
// empty on a mistake, and `error` then holds the explanation.
std::optional<AppOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "quiltora");
    return AppShell::ParseArguments(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppShellArguments, AcceptsTheShellOptionsAndExplainsMistakes) {
    // In rows with `ok` false the numbers are only fillers, because the loop checks the error text
    // and moves on.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int width, height, frames;
        bool offscreen;
        const char* errorPart;
    };
    // The rows also fix the defaults: 540x960 without a size, and one frame when offscreen is
    // asked for without a count, while an explicit --frames=3 wins. Values may follow after a
    // space or an equals sign, and the size accepts a small or a capital X.
    const Case cases[] = {
        {{}, true, 540, 960, 0, false, ""},
        {{"--size", "800x600"}, true, 800, 600, 0, false, ""},
        {{"--size=720X1280", "--frames", "5"}, true, 720, 1280, 5, false, ""},
        {{"--offscreen"}, true, 540, 960, 1, true, ""},
        {{"--offscreen", "--frames=3", "--screenshot", "out.png"}, true, 540, 960, 3, true, ""},
        {{"--size", "10x10"}, false, 0, 0, 0, false, "between 64 and 8192"},
        {{"--size", "wide"}, false, 0, 0, 0, false, "WIDTHxHEIGHT"},
        {{"--frames", "0"}, false, 0, 0, 0, false, "at least 1"},
        {{"--frames"}, false, 0, 0, 0, false, "needs a number"},
        {{"--screenshot"}, false, 0, 0, 0, false, "needs a file name"},
        {{"--help"}, false, 0, 0, 0, false, "usage:"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto options = Parse(c.args, error);
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        // Has to be an ASSERT: past this point a row with `ok` true reads the options, which would
        // be invalid on an empty result.
        ASSERT_EQ(options.has_value(), c.ok) << label << ": " << error;
        if (!c.ok) {
            // Looks only for a telling part, so the rest of the message may be reworded freely.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << label << ": " << error;
            continue;
        }
        EXPECT_EQ(options->width, c.width) << label;
        EXPECT_EQ(options->height, c.height) << label;
        EXPECT_EQ(options->frames, c.frames) << label;
        EXPECT_EQ(options->offscreen, c.offscreen) << label;
    }
    std::string error;
    // When frames are drawn: on demand in a window unless asked otherwise.
    EXPECT_EQ(Parse({}, error)->redraw, AppOptions::Redraw::Auto);
    EXPECT_EQ(Parse({"--redraw", "every"}, error)->redraw, AppOptions::Redraw::EveryFrame);
    EXPECT_EQ(Parse({"--redraw=demand"}, error)->redraw, AppOptions::Redraw::OnDemand);
    EXPECT_FALSE(Parse({"--redraw", "sometimes"}, error));
    EXPECT_NE(error.find("every or demand"), std::string::npos) << error;
    auto withGameArgs = Parse({"--data-dir", "/tmp/q"}, error);
    ASSERT_TRUE(withGameArgs);
    // Arguments the shell does not know are no mistake. They are passed on in their order, values
    // included, for the game to read.
    EXPECT_EQ(withGameArgs->extra, (std::vector<std::string>{"--data-dir", "/tmp/q"}));
}

// Counts the frames the shell drives through the components' hooks.
class FrameCounter : public Engine::Behaviour {
public:
    int updates = 0, lateUpdates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

TEST(AppShellHeadless, RunsTheFramesWritesTheScreenshotAndReportsFocus) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    AppOptions options;
    options.offscreen = true;
    options.width = 120;
    options.height = 200;
    options.frames = 4;
    // The shots folder is not there yet, so finding the picture later also proves that missing
    // folders are created.
    options.screenshotPath = dir.Path() + "/shots/frame.png";
    AppShell shell(options);
    std::string error;
    ASSERT_TRUE(shell.Start(error)) << error;
    EXPECT_TRUE(Engine::Application::IsHeadless());

    Engine::GameObject* canvas = Engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<Engine::UI::Canvas>();
    Engine::GameObject* fill = Engine::GameObject::CreateUI("Fill", canvas->GetTransform());
    // Anchored from the bottom left to the right edge at half height with no extra size, so the
    // image covers the lower 100 of the 200 rows.
    fill->GetRectTransform()->SetAnchors({0, 0}, {1, 0.5f});
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    fill->AddComponent<Engine::UI::Image>()->SetColor({1, 0, 0, 1});
    auto* counter = canvas->AddComponent<FrameCounter>();

    std::vector<bool> focus;
    auto subscription = Engine::Application::EventFocusChanged().Subscribe([&](bool f) { focus.push_back(f); });
    // SDL copies the event into its queue, where it waits until Run handles events. The focus loss
    // therefore arrives during the run, not here.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);

    EXPECT_EQ(shell.Run(), 0);
    EXPECT_EQ(shell.FramesRun(), 4);
    EXPECT_EQ(counter->updates, 4);
    EXPECT_EQ(counter->lateUpdates, 4);
    // Exactly one notification, with the value false; a repeated report would make the list
    // longer.
    EXPECT_EQ(focus, (std::vector<bool>{false}));
    EXPECT_FALSE(Engine::Application::IsFocused());

    std::string decodeError;
    auto picture = Engine::ImageCodec::Load(options.screenshotPath, &decodeError);
    ASSERT_TRUE(picture) << decodeError;
    EXPECT_EQ(picture->width, 120);
    EXPECT_EQ(picture->height, 200);
    EXPECT_EQ(picture->At(60, 50), (Engine::Color32{255, 0, 0, 255}));  // the lower half is red
    // Rows count from the bottom: row 50 lies in the red rows 0 to 99, row 150 above them.
    EXPECT_NE(picture->At(60, 150), (Engine::Color32{255, 0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(options.screenshotPath + ".part"));

    // A screenshot that cannot be written is a failure, not a success.
    shell.Shutdown();
    // The focus flag is shared by the whole process and is still false from the event above, so it
    // is put back before the next shell starts.
    Engine::Application::SetFocused(true);
    // Linux does not let anyone create folders under /proc, so writing fails whatever rights the
    // test runs with.
    options.screenshotPath = "/proc/no-such-place/frame.png";
    options.frames = 1;
    AppShell second(options);
    ASSERT_TRUE(second.Start(error)) << error;
    // The shell starts and runs normally; the failed screenshot alone turns the exit code into 1.
    EXPECT_EQ(second.Run(), 1);
    EXPECT_TRUE(log.Contains("Screenshot: cannot"));
    second.Shutdown();
}

}  // namespace
