// Runs `quiltora-tool controller` of the built tool on a small pattern folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using PixelArtCore::FileUtil;

// What one run of the tool left behind. The status stays -1 unless the tool started and exited by
// itself, so it can't be mistaken for a real exit code.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

// Each test gets a fresh fixture, and with it a new folder holding one 4 x 2 pattern of two
// colours with nothing stitched. Run then plays a script on it through the real tool, so stitches
// saved by one test can't reach another.
class ControllerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // y = 1: 0 0 1 1
        // y = 0: 0 1 1 1
        const PixelArtCore::PatternData pattern({0, 1, 1, 1, 0, 0, 1, 1}, {{200, 40, 40, 255}, {40, 90, 200, 255}}, 4,
                                                2);
        // The folder is named after the pattern's id, which is how "--id 3" finds it and "--id 9"
        // does not.
        const auto folder = fs::path(_dir.Path()) / "Patterns" / "3";
        // A fatal failure here also keeps the test body from running, so no test works on a
        // half-written folder.
        ASSERT_TRUE(FileUtil::WriteFile(PixelArtCore::PatternMeta(3, 4, 2), folder.string(), "Meta"));
        ASSERT_TRUE(FileUtil::WriteFile(pattern, folder.string(), "Data"));
        ASSERT_TRUE(FileUtil::WriteFile(PixelArtCore::ProgressData(4, 2), folder.string(), "Progress"));
        _folder = folder.string();
    }

    // Feeds the input to the tool through the shell and waits until it exits. The pipe carries
    // standard output alone, so errors go to a file that is read afterwards.
    Outcome Run(const std::string& arguments, const std::string& input) {
        const std::string script = _dir.Path() + "/script.txt";
        const std::string errors = _dir.Path() + "/errors.txt";
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the tool opens it.
        std::ofstream(script) << input;
        const std::string command =
            std::string("'") + QUILTORA_TOOL_PATH + "' " + arguments + " < '" + script + "' 2> '" + errors + "'";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        std::string output;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        // Called after the output has been read to its end, so the tool can't hang on a full pipe.
        // It waits for the exit, which also means that the errors file is complete when it is read
        // below.
        const int status = ::pclose(pipe);
        // An exit by signal has no exit code and is reported as -1.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) outcome.lines.push_back(line);
        std::ifstream in(errors);
        outcome.errors.assign(std::istreambuf_iterator<char>(in), {});
        return outcome;
    }

    TestSupport::TempDir _dir;
    std::string _folder;
};

// Plays a whole picture: one right stitch, one mistake, a finish, then the mistake erased and put
// right. The unknown and the incomplete command in the middle must not stop the run.
TEST_F(ControllerCommandTest, PlaysTheCommandsAndPrintsTheStateLines) {
    const auto outcome = Run("controller '" + _dir.Path() + "' --id 3",
                             "state\n"
                             "tap 0.5 0.5\n"
                             "select 1\n"
                             "drag 0.5 1.5\n"  // colour 0's cell at its centre: a wrong stitch
                             "press 1.5 1.5\n"
                             "press 2.5 0.5\n"
                             "bogus\n"
                             "tap 1\n"
                             "state\n"
                             "finish\n"
                             "state\n"
                             "eraser\n"
                             "tap 0.5 1.5\n"
                             "select 0\n"
                             "tap 0.5 1.5\n");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The script asks for the state three times, yet there are four state lines: the tool prints a
    // last one when the input ends. The two presses give "false" and "true", as (1, 1) wants
    // colour 0 while colour 1 is selected and (2, 0) wants colour 1. One right cell of eight is
    // 12.5 percent, printed as 12; seven are 87.5, printed as 87.
    const std::vector<std::string> expected{
        R"({"percents":0,"current":0,"selected":0,"booster":0,"mistakes":[],"done":[],"lastMistake":[0,0],)"
        R"("lastFly":[1,1],"progressWrites":0,"completed":0})",
        "false",
        "true",
        R"({"percents":12,"current":1,"selected":1,"booster":0,"mistakes":[4],"done":[],"lastMistake":[0,1],)"
        R"("lastFly":[2,1],"progressWrites":0,"completed":0})",
        // The finish completes colour 1, whose selection passes down to colour 0, which resets the booster.
        R"({"percents":87,"current":0,"selected":0,"booster":0,"mistakes":[4],"done":[1],"lastMistake":[0,1],)"
        R"("lastFly":[0,1],"progressWrites":0,"completed":0})",
        R"({"percents":100,"current":0,"selected":0,"booster":0,"mistakes":[],"done":[0,1],"lastMistake":[0,0],)"
        R"("lastFly":[2,1],"progressWrites":1,"completed":1})",
    };
    EXPECT_EQ(outcome.lines, expected);
    // Skipped commands are told on the error stream with their line in the script, counted from 1,
    // and the exit status stays 0.
    EXPECT_NE(outcome.errors.find("line 7: unknown command \"bogus\"; skipped"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("line 8: tap needs a position in cells: X Y; skipped"), std::string::npos);

    // Reads the folder itself, so the result is known to be saved and not merely printed.
    auto stored = FileUtil::LoadFile<PixelArtCore::ProgressData>(_folder, "Progress");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Percents, 100);
    EXPECT_TRUE(fs::exists(_folder + "/Complete.jpg"));
}

TEST_F(ControllerCommandTest, BoostersAndEasyModeFromTheCommandLanguage) {
    // The drag crosses two cells of colour 0 with colour 1 selected; easy mode keeps both bare, so
    // the bomb later has all six cells of its block to fill.
    const auto outcome = Run("controller '" + _dir.Path() + "' --id 3",
                             "easy on\n"
                             "select 1\n"
                             "drag 0.5 1.5 1.5 1.5\n"  // easy mode: no wrong stitch
                             "bombsize 3\n"
                             "bomb\n"
                             "state\n"
                             "tap 2.5 0.5\n"
                             "bombsize 12\n"
                             "easy maybe\n");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    ASSERT_EQ(outcome.lines.size(), 2u);
    // Seen between arming and use: nothing stitched, no mistakes from the drag, and the bomb still
    // waiting.
    EXPECT_NE(outcome.lines[0].find(R"("percents":0,"current":1,"selected":1,"booster":2,"mistakes":[])"),
              std::string::npos)
        << outcome.lines[0];
    // The bomb of size 3 around (2, 0) stitches the 2 x 3 block it reaches, every cell right;
    // that finishes colour 1, so the selection moves down to colour 0.
    EXPECT_EQ(outcome.lines[1],
              R"({"percents":75,"current":0,"selected":0,"booster":0,"mistakes":[],"done":[1],"lastMistake":[0,0],)"
              R"("lastFly":[0,1],"progressWrites":1,"completed":0})");
    // Values outside a command's range are reported and skipped like unknown commands.
    EXPECT_NE(outcome.errors.find("bombsize needs a whole number from 1 to 9"), std::string::npos);
    EXPECT_NE(outcome.errors.find("easy needs on or off"), std::string::npos);
}

// Separates two kinds of refusal by exit code: 1 when the arguments are fine but the pattern isn't
// there, 2 when the id is absent or not a number.
TEST_F(ControllerCommandTest, RefusesAMissingPatternAndBadArguments) {
    auto missing = Run("controller '" + _dir.Path() + "' --id 9", "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("no pattern folder"), std::string::npos) << missing.errors;
    EXPECT_EQ(Run("controller '" + _dir.Path() + "'", "").status, 2);
    EXPECT_EQ(Run("controller '" + _dir.Path() + "' --id seven", "").status, 2);
}

// The huge values still fit a float but no integer cell index, so they must be turned away before
// any conversion. The drag starts on (0, 0), which is stitched, and leaves the grid from there.
TEST_F(ControllerCommandTest, HugePositionsAreNoCellsAndTheEndOfInputSavesWhatIsLeft) {
    const auto outcome = Run("controller '" + _dir.Path() + "' --id 3",
                             "press 3e38 3e38\n"
                             "drag 0.5 0.5 1e30 1e30\n"
                             "tap -3e38 0.5\n"
                             "tap -0.5 -0.5\n"
                             "select 1\n"
                             "tap 1.5 0.5\n");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[0], "false");
    // Two right cells of eight, both written when the input ended.
    EXPECT_NE(outcome.lines[1].find(R"("percents":25,)"), std::string::npos) << outcome.lines[1];
    // Neither colour is complete and no command asks for a save, so the single write comes from
    // the end of the input.
    EXPECT_NE(outcome.lines[1].find(R"("progressWrites":1,)"), std::string::npos) << outcome.lines[1];
    EXPECT_EQ(outcome.errors.find(" and 8"), std::string::npos) << outcome.errors;
    auto stored = FileUtil::LoadFile<PixelArtCore::ProgressData>(_folder, "Progress");
    ASSERT_TRUE(stored);
    // Stored by cell index with -1 for a bare cell: the drag's start gave index 0 its colour 0,
    // and the last tap gave index 1 its colour 1.
    EXPECT_EQ(stored->Pixels, (std::vector<std::int32_t>{0, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(stored->Percents, 25);
}

// With no frames allowed the count can't finish, so the run ends before the script: the state
// command would otherwise have printed a line.
TEST_F(ControllerCommandTest, APatternNotCountedInTimeIsAnErrorAndNoCommandRuns) {
    const auto outcome = Run("controller '" + _dir.Path() + "' --id 3 --count-frames 0", "tap 0.5 0.5\nstate\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_NE(outcome.errors.find("the pattern was not counted within 0 frames"), std::string::npos) << outcome.errors;
    // Zero is a valid limit that simply runs out, whereas a negative one is a bad argument and
    // gives 2.
    EXPECT_EQ(Run("controller '" + _dir.Path() + "' --id 3 --count-frames -2", "").status, 2);
}

}  // namespace
