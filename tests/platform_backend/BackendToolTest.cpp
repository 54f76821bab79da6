/*
 * Runs the command-line tool as a separate process and checks its exit status, its output and what
 * it leaves in the database. Each run names a data folder and a command, and the state carries
 * from one run to the next through the files in that folder. Effects are read back with the tool's
 * own dump command, so a test sees what the tool stored and not just what it answered.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"  // TempDir
#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

using TestSupport::ToolResult;

class BackendToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so an unbuilt tool gives one
        // clear message instead of a string of odd failures.
        ASSERT_TRUE(fs::exists(TestSupport::ToolPath())) << "build the quiltora-tool target: " << TestSupport::ToolPath();
        // The tool refuses a path that is not a folder, so the folder must exist before the first
        // run.
        fs::create_directories(Data());
    }
    std::string Data() const { return _dir.Path() + "/data"; }

    // The caller gives the data folder as the first argument. The time zone is pinned to UTC
    // because rewards follow the local day, and the results must not depend on the machine's zone.
    ToolResult Run(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"backend"};
        all.insert(all.end(), args.begin(), args.end());
        return TestSupport::RunTool(all, _dir.Path(), "TZ=UTC ");
    }
    nlohmann::json Dump() const {
        auto result = Run({Data(), "dump"});
        EXPECT_EQ(result.status, 0) << result.err;
        // With exceptions turned off, output that is not JSON gives a discarded value, and the
        // test goes on to fail in its own checks instead of throwing.
        return nlohmann::json::parse(result.out, nullptr, false);
    }
    std::string LoginDevice(const std::string& device, const std::string& now = "2026-12-20") const {
        auto result = Run({Data(), "login-device", device, "--now", now});
        EXPECT_EQ(result.status, 0) << result.err;
        // The id is printed with a line end, which has to go before the id can be compared or
        // passed to another command.
        std::string id = result.out;
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }

    TestSupport::TempDir _dir;
};

TEST_F(BackendToolTest, LogsInCallsFunctionsAndDumpsThePlayers) {
    std::string player = LoginDevice("tool-device");
    ASSERT_EQ(player.size(), 16u);
    EXPECT_EQ(LoginDevice("tool-device"), player);

    auto use = Run({Data(), "call", player, "UseBombHandler"});
    ASSERT_EQ(use.status, 0) << use.err;
    EXPECT_EQ(nlohmann::json::parse(use.out), nlohmann::json::parse(R"({"FunctionName":"UseBombHandler","FunctionResult":{"BM":2}})"));

    auto claim = Run({Data(), "call", player, "ClaimDailyRewardHandler", R"({"ForAds":true})", "--now", "2026-12-20T09:00"});
    ASSERT_EQ(claim.status, 0) << claim.err;
    auto claimed = nlohmann::json::parse(claim.out);
    EXPECT_EQ(claimed["FunctionResult"]["Day"], 1);
    EXPECT_EQ(claimed["FunctionResult"]["Granted"], nlohmann::json::parse(R"({"BM":2,"HN":2})"));
    // One minute before midnight is still the same day, so the claim is refused. The refusal is
    // read as JSON from standard output, where the tool also prints results.
    auto again = nlohmann::json::parse(Run({Data(), "call", player, "ClaimDailyRewardHandler", "--now", "2026-12-20T23:59"}).out);
    EXPECT_EQ(again["Error"]["Error"], "NoDailyReward");

    // The next local day the streak goes on.
    LoginDevice("tool-device", "2026-12-21T08:00:00");
    ASSERT_EQ(Run({Data(), "set-statistic", player, "RemovedAds", "1"}).status, 0);
    ASSERT_EQ(Run({Data(), "set-user-data", player, "note", "hello there"}).status, 0);
    // This sets the balance and does not add to it: the hints stood at 3 + 2 = 5 and become 9.
    ASSERT_EQ(Run({Data(), "set-currency", player, "HN", "9"}).status, 0);

    auto dump = Dump();
    ASSERT_EQ(dump["players"].size(), 1u);
    const auto& p = dump["players"][0];
    EXPECT_EQ(p["id"], player);
    EXPECT_EQ(p["identities"][0]["type"], "device");
    EXPECT_EQ(p["identities"][0]["key"], "tool-device");
    EXPECT_EQ(p["userData"]["days_in_row"], "2");
    EXPECT_EQ(p["userData"]["have_daily_rewards"], "true");
    EXPECT_EQ(p["userData"]["note"], "hello there");
    EXPECT_EQ(p["statistics"]["RemovedAds"], 1);
    // Bombs went from 3 to 2 by the use and to 4 by the doubled day 1 reward.
    EXPECT_EQ(p["currencies"], nlohmann::json::parse(R"({"BM":4,"HN":9})"));
    EXPECT_TRUE(dump["titleData"].contains("DailyRewards"));
}

TEST_F(BackendToolTest, SetsTitleDataFromAFile) {
    std::ofstream(_dir.Path() + "/general.json") << R"({"AvailableVersion":"2.0.0"})";
    auto set = Run({Data(), "set-title-data", "GeneralGameSettings", _dir.Path() + "/general.json"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(Dump()["titleData"]["GeneralGameSettings"]["AvailableVersion"], "2.0.0");
}

TEST_F(BackendToolTest, BadInputIsRefusedClearlyAndChangesNothing) {
    std::string player = LoginDevice("tool-device");
    std::ofstream(_dir.Path() + "/broken.json") << "{broken";
    const std::string before = Run({Data(), "dump"}).out;
    // Guards the comparison at the end: if dump printed nothing both times, two empty texts would
    // count as unchanged.
    ASSERT_FALSE(before.empty());

    struct Case {
        std::vector<std::string> args;
        // A fragment to look for in the error output, not the whole text.
        const char* message;
    };
    // The cases range from wrong usage to values the backend itself refuses. February 30 is well
    // formed but not in the calendar, 99999999999 is too big for a 32-bit balance, and the id of
    // sixteen zeros has the right length but belongs to no player.
    const std::vector<Case> cases = {
        {{Data(), "explode"}, "unknown command 'explode'"},
        {{Data(), "login-device"}, "login-device takes 1 argument(s)"},
        {{Data(), "login-device", "d", "--now", "yesterday"}, "--now: 'yesterday' is not a time"},
        {{Data(), "login-device", "d", "--now", "2026-02-30"}, "is not a time"},
        {{Data(), "dump", "--now", "5"}, "dump takes no --now"},
        {{Data(), "call", player, "UseBombHandler", "{nope"}, "the function argument is not JSON"},
        {{Data(), "call", player, "DropTables"}, "FunctionNotFound"},
        {{Data(), "call", "0000000000000000", "UseBombHandler"}, "AccountNotFound"},
        {{Data(), "set-title-data", "Categories", _dir.Path() + "/broken.json"}, "is not JSON"},
        {{Data(), "set-title-data", "Categories", _dir.Path() + "/missing.json"}, "cannot read"},
        {{Data(), "set-user-data", "0000000000000000", "k", "v"}, "AccountNotFound"},
        {{Data(), "set-user-data", player, "", "v"}, "InvalidParams"},
        {{Data(), "set-statistic", player, "RemovedAds", "one"}, "'one' is not a whole number"},
        {{Data(), "set-currency", player, "BM", "-1"}, "a balance cannot be below 0"},
        {{Data(), "set-currency", player, "BM", "99999999999"}, "is not a whole number"},
        {{_dir.Path() + "/nowhere", "dump"}, "is not a folder"},
    };
    for (const Case& c : cases) {
        // Names the command in a failure message. The index needs at least two arguments, which
        // holds for each case above.
        SCOPED_TRACE(c.args[1]);
        auto result = Run(c.args);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The whole dump is compared as text, so a player created or a value changed by any of the
    // refused commands would show up.
    EXPECT_EQ(Run({Data(), "dump"}).out, before);

    // A folder without a backend stays without one.
    fs::create_directories(_dir.Path() + "/empty");
    auto none = Run({_dir.Path() + "/empty", "dump"});
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("there is no backend"), std::string::npos);
    // Reading must not create a database as a side effect.
    EXPECT_TRUE(fs::is_empty(_dir.Path() + "/empty"));
}

}  // namespace
