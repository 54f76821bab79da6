/*
 * Checks the command line, the wall clock and the line commands with which the app can be driven
 * from outside. AppArguments removes what it understands from the list and refuses bad values with
 * a reason. ScriptedWallClock follows the frame time and can also jump. DriveMode answers each
 * line with JSON, reports errors under the number given with the line, and accepts further
 * commands and conditions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppArguments.h"
#include "app/device/SystemWallClock.h"
#include "app/drive/DriveMode.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"

namespace {

using Game::AppArguments;
using Game::Device::ScriptedWallClock;
using Game::Device::SystemWallClock;

TEST(AppArguments, TakesItsOwnAndLeavesTheRest) {
    // Values may follow as the next word or after an equals sign, and both forms appear here. Take
    // edits this list in place, so what remains is what it did not recognise, in the old order.
    std::vector<std::string> args = {"--drive", "--now", "2026-12-25T09:30:00", "--data-dir=/tmp/q", "--keep", "x"};
    AppArguments out;
    std::string error;
    ASSERT_TRUE(AppArguments::Take(args, out, error)) << error;
    EXPECT_TRUE(out.Drive);
    EXPECT_FALSE(out.Demo);
    EXPECT_EQ(out.DataDir, "/tmp/q");
    // 2026-12-25 is day 20812 since 1970-01-01.
    EXPECT_EQ(out.LocalNow, 20812LL * 86400 + 9 * 3600 + 30 * 60);
    EXPECT_EQ(args, (std::vector<std::string>{"--keep", "x"}));
}

TEST(AppArguments, RefusesBadValuesWithAReason) {
    // In turn: no value, a day that February lacks, a space instead of the T, hour 24, missing
    // seconds, no folder and an empty folder.
    const std::vector<std::vector<std::string>> bad = {
        {"--now"}, {"--now", "2026-02-31T10:00:00"}, {"--now", "2026-12-25 09:30:00"}, {"--now", "2026-12-25T24:00:00"},
        {"--now=2026-12-25T09:30"}, {"--data-dir"}, {"--data-dir="},
    };
    // Copies each row, because Take edits the list it is given.
    for (auto args : bad) {
        AppArguments out;
        std::string error;
        EXPECT_FALSE(AppArguments::Take(args, out, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(WallClock, TheScriptedClockMovesWithTheFramesAndWithJumps) {
    auto clock = Engine::Time::UseManualClock();
    // Begins a frame on the manual clock before the wall clock is made, so the later steps are
    // counted from a known time.
    Engine::Time::BeginFrame();
    ScriptedWallClock wall(1000);
    EXPECT_EQ(wall.LocalNow(), 1000);
    // 150 frames of 1/60 s are 2.5 s. The clock answers in whole seconds and drops the half, so
    // 1000 becomes 1002.
    for (int i = 0; i < 150; ++i) {
        clock->Advance(1.0 / 60.0);
        Engine::Time::BeginFrame();
    }
    EXPECT_EQ(wall.LocalNow(), 1002);  // 2.5 s of frames
    wall.Advance(3 * 86400);
    EXPECT_EQ(wall.LocalNow(), 1002 + 3 * 86400);
    EXPECT_EQ(wall.UtcNow(), wall.LocalNow() - SystemWallClock::LocalOffset(wall.LocalNow()));
    Engine::Time::UseClock(nullptr);
}

class DriveLines : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::Input::SetSource(nullptr);
        Engine::Time::UseClock(nullptr);
    }
    // The shell has to be declared before the session, because members are built in this order and
    // the session takes the shell.
    Engine::AppShell _shell{Engine::AppOptions{}};
    Game::Drive::DriveSession _session{_shell, Game::AppContext{}, 0};
};

TEST_F(DriveLines, MalformedLinesAnswerWithTheirLineNumberAndSkippedLinesAnswerNothing) {
    Game::Drive::DriveMode mode(_session);
    Game::Drive::AddBuiltInCommands(mode);
    struct Case {
        const char* line;
        const char* error;  // the start of the error after "line N: "
    };
    const std::vector<Case> cases = {
        {"jump 3", "unknown command 'jump'"},
        {"frames", "wants 1 argument(s)"},
        {"frames -1", "frames wants a whole number"},
        {"frames 2x", "frames wants a whole number"},
        {"until window", "wants a condition KIND=NAME"},
        {"until colour=red", "unknown condition 'colour'"},
        {"until state=AuthState many", "until wants a whole number"},
        {"tap", "wants 1 argument(s)"},
        {"tap-at 10", "wants 2 argument(s)"},
        {"tap-at ten 10", "X wants a number of pixels"},
        {"drag 1 2 3", "wants 4 to 5 arguments"},
        {"hold 1 2 0", "FRAMES wants a whole number"},
        {"resize 10 10", "W wants a whole number"},
        {"clock 60", "wants +SECONDS"},
        {"focus yes", "wants 0 or 1"},
        {"pause 2", "wants 0 or 1"},
        {"state now", "wants 0 argument(s)"},
    };
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        auto answer = mode.Execute(c.line, number);
        ASSERT_TRUE(answer.has_value()) << c.line;
        EXPECT_EQ((*answer)["ok"], false) << c.line;
        const std::string error = (*answer)["error"];
        const std::string prefix = "line " + std::to_string(number) + ": " + c.error;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix and leaves the rest of the message open.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << c.line << " -> " << error;
    }
    // Blank lines and comments give no answer at all, which is different from an answer with ok
    // set to false.
    EXPECT_FALSE(mode.Execute("", 40).has_value());
    EXPECT_FALSE(mode.Execute("   ", 41).has_value());
    EXPECT_FALSE(mode.Execute("# a comment", 42).has_value());
    EXPECT_FALSE(mode.QuitRequested());
}

TEST_F(DriveLines, OthersAddCommandsAndConditions) {
    Game::Drive::DriveMode mode(_session);
    // A handler reports bad input by throwing DriveError. Execute turns it into an answer and adds
    // the line number in front and the usage text behind, as the second call below shows.
    mode.AddCommand({"echo", "echo WORD", [](Game::Drive::DriveSession&, const Game::Drive::DriveMode::Args& a) {
                         if (a.size() != 1) throw Game::Drive::DriveError{"wants one word"};
                         return nlohmann::json{{"ok", true}, {"word", a[0]}};
                     }});
    mode.AddCondition("always", [](Game::Drive::DriveSession&, const std::string&) { return true; });
    EXPECT_EQ((*mode.Execute("echo hi", 1))["word"], "hi");
    EXPECT_EQ((*mode.Execute("echo", 2))["error"], "line 2: wants one word (usage: echo WORD)");
    EXPECT_NE(mode.FindCondition("always"), nullptr);
}

}  // namespace
