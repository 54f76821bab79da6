/*
 * Exercises the backend service against a real SQLite file in a temporary folder, from logins and
 * daily rewards to migration, concurrent use and a process that dies halfway. Tests hand the
 * service the time of each login and function call as a day number, which lets streaks run without
 * waiting. Most go through a few helpers that log in, call a named function or read balances and
 * user data back. Tests that touch the file directly, or fork, first close the service and open it
 * again afterwards, so what they see has come from disk. Two further tests cover the embedded
 * opener, which recovers from a damaged file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/backend/BackendSchema.h"
#include "platform/backend/DailyRewards.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/BackendService.h"
#include "tests/platform_backend/BackendTestSupport.h"

namespace {

using namespace Platform::Backend;
using BackendTest::OnDay;

// The fixture base is built first and destroyed last, so the folders and title files exist before
// SetUp opens the database, and the service is gone before the folder object is.
class BackendServiceTest : public ::testing::Test, protected BackendTest::BackendFixture {
protected:
    void SetUp() override { _service = Open(); }

    // Logs in with account creation allowed. The check is an EXPECT because a function that
    // returns a value cannot use ASSERT; on failure the id comes back empty. The default day 1000
    // matches the day most tests pass to their later calls, so the first reward is still due then.
    std::string NewPlayer(const std::string& device = "device-1", std::int64_t day = 1000) {
        auto login = _service->LoginWithDevice({"title", device, "model", "os", true}, OnDay(day));
        EXPECT_TRUE(login.Ok());
        return login.Ok() ? login.Result->PlayerId : std::string();
    }
    // Creation is off here, so a device that is not known fails the test instead of quietly
    // getting a fresh player.
    LoginResult Login(const std::string& device, std::int64_t day) {
        auto login = _service->LoginWithDevice({"title", device, "model", "os", false}, OnDay(day));
        EXPECT_TRUE(login.Ok());
        return login.Ok() ? *login.Result : LoginResult{};
    }
    // Reads the result without checking it, so the player must exist. The same holds for UserData
    // below.
    std::map<std::string, std::int32_t> Balances(const std::string& player) {
        return _service->GetUserInventory(player).Result->VirtualCurrency;
    }
    std::map<std::string, UserDataRecord> UserData(const std::string& player) {
        return _service->GetUserData(player, {}).Result->Data;
    }
    // Two levels of failure meet here. The outer outcome must be Ok, meaning the function was
    // found and run; a refusal by the function itself, such as InsufficientFunds, arrives in the
    // Error of the returned result and is left for the test to check.
    ExecuteFunctionResult Call(const std::string& player, const std::string& name, nlohmann::json argument,
                               std::int64_t day) {
        auto outcome = _service->ExecuteFunction(player, {name, std::move(argument), true}, OnDay(day));
        EXPECT_TRUE(outcome.Ok()) << name;
        return outcome.Ok() ? *outcome.Result : ExecuteFunctionResult{};
    }

    // Declared before the service so that it is already capturing when SetUp opens the database,
    // and outlives it.
    TestSupport::LogCapture _log;
    std::unique_ptr<BackendService> _service;
};

TEST_F(BackendServiceTest, ANewAccountStartsWithBoostersARewardAndTheStarterPatterns) {
    auto login = _service->LoginWithDevice({"title", "device-1", "model", "os", true}, OnDay(1000));
    ASSERT_TRUE(login.Ok());
    EXPECT_TRUE(login.Result->NewlyCreated);
    ASSERT_EQ(login.Result->PlayerId.size(), 16u);
    std::string player = login.Result->PlayerId;

    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 3}, {"HN", 3}}));
    auto data = UserData(player);
    EXPECT_EQ(data["have_daily_rewards"].Value, "true");
    EXPECT_EQ(data["days_in_row"].Value, "1");
    // The first two items of every category, in the title data's order.
    EXPECT_EQ(data["patterns_owned"].Value, R"({"PatternsOwned":[5,6,20,21,40]})");

    auto account = _service->GetAccountInfo(player);
    ASSERT_TRUE(account.Ok());
    EXPECT_EQ(account.Result->AccountInfo.PlayerId, player);
    EXPECT_TRUE(account.Result->AccountInfo.HasDevice);
    EXPECT_FALSE(account.Result->AccountInfo.HasFacebook);

    // The same device logs in to the same player; another gets its own.
    auto again = Login("device-1", 1000);
    EXPECT_EQ(again.PlayerId, player);
    EXPECT_FALSE(again.NewlyCreated);
    EXPECT_NE(NewPlayer("device-2"), player);
}

TEST_F(BackendServiceTest, LoginsRefuseUnknownAccountsAndEmptyIdentities) {
    auto unknown = _service->LoginWithDevice({"title", "nobody", "", "", false}, OnDay(1));
    ASSERT_FALSE(unknown.Ok());
    EXPECT_EQ(unknown.Error->ErrorName(), "AccountNotFound");
    EXPECT_EQ(unknown.Error->HttpCode, 404);

    // Creation is allowed in this call, so the refusal comes from the empty id and not from an
    // account that was not found.
    auto empty = _service->LoginWithDevice({"title", "", "", "", true}, OnDay(1));
    ASSERT_FALSE(empty.Ok());
    EXPECT_EQ(empty.Error->Error, BackendErrorCode::InvalidParams);
    EXPECT_EQ(empty.Error->HttpStatus, "Bad Request");
    EXPECT_FALSE(_service->LoginWithFacebook({"title", "", true}, OnDay(1)).Ok());
    // A refused login must leave no player row behind.
    EXPECT_EQ(_service->Dump()["players"].size(), 0u);
}

TEST_F(BackendServiceTest, SocialLoginsKeepOnlyADigestOfTheToken) {
    auto facebook = _service->LoginWithFacebook({"title", "secret-facebook-token", true}, OnDay(5));
    ASSERT_TRUE(facebook.Ok());
    auto apple = _service->LoginWithApple({"title", "secret-apple-token", true}, OnDay(5));
    ASSERT_TRUE(apple.Ok());
    EXPECT_NE(facebook.Result->PlayerId, apple.Result->PlayerId);
    // The same token must lead to the same digest a day later, or this login, which may not create
    // an account, would find nobody.
    EXPECT_EQ(_service->LoginWithFacebook({"title", "secret-facebook-token", false}, OnDay(6)).Result->PlayerId,
              facebook.Result->PlayerId);

    std::string dump = _service->Dump().dump();
    EXPECT_EQ(dump.find("secret-facebook-token"), std::string::npos);
    EXPECT_EQ(dump.find("secret-apple-token"), std::string::npos);
}

TEST_F(BackendServiceTest, LinkingFacebookMovesOnlyWhenForced) {
    std::string guest = NewPlayer("device-1");
    auto other = _service->LoginWithFacebook({"title", "fb-token", true}, OnDay(5));
    ASSERT_TRUE(other.Ok());

    // The token already belongs to the other player, so without force the link is refused and
    // nobody loses an account.
    auto refused = _service->LinkFacebookAccount(guest, {"fb-token", false});
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error->Error, BackendErrorCode::LinkedAccountAlreadyClaimed);

    ASSERT_TRUE(_service->LinkFacebookAccount(guest, {"fb-token", true}).Ok());
    // Forcing moves the identity: the token now opens the guest instead of the player it first
    // created.
    EXPECT_EQ(_service->LoginWithFacebook({"title", "fb-token", false}, OnDay(6)).Result->PlayerId, guest);
    EXPECT_TRUE(_service->GetAccountInfo(guest).Result->AccountInfo.HasFacebook);
}

TEST_F(BackendServiceTest, BoostersAreSpentToZeroThenRefused) {
    std::string player = NewPlayer();
    struct Case {
        const char* use;
        const char* add;
        const char* code;
    };
    for (const Case& c : {Case{"UseBombHandler", "AddBombForAdsHandler", "BM"},
                          Case{"UseHintHandler", "AddHintForAdsHandler", "HN"}}) {
        SCOPED_TRACE(c.use);
        // The three starting boosters count down 2, 1, 0, and the call after that must fail
        // without taking the balance to -1.
        for (int expected : {2, 1, 0}) {
            auto result = Call(player, c.use, nullptr, 1000);
            EXPECT_FALSE(result.Error.has_value());
            EXPECT_EQ(result.FunctionResult[c.code], expected);
        }
        auto refused = Call(player, c.use, nullptr, 1000);
        ASSERT_TRUE(refused.Error.has_value());
        EXPECT_EQ(refused.Error->Error, "InsufficientFunds");
        EXPECT_EQ(Balances(player)[c.code], 0);

        auto added = Call(player, c.add, nullptr, 1000);
        EXPECT_FALSE(added.Error.has_value());
        EXPECT_EQ(added.FunctionResult[c.code], 1);
        EXPECT_EQ(Balances(player)[c.code], 1);
    }
}

TEST_F(BackendServiceTest, UnknownFunctionsAndBadArgumentsAreRefused) {
    std::string player = NewPlayer();
    auto unknown = _service->ExecuteFunction(player, {"DropTables", nullptr, true}, OnDay(1000));
    // An unknown name fails the outer outcome, so this goes to the service directly; the Call
    // helper would report it as a test failure.
    ASSERT_FALSE(unknown.Ok());
    EXPECT_EQ(unknown.Error->Error, BackendErrorCode::FunctionNotFound);

    // The text "yes" is not a boolean. The function runs and refuses it, and the reward must still
    // be waiting afterwards.
    auto bad = Call(player, "ClaimDailyRewardHandler", {{"ForAds", "yes"}}, 1000);
    ASSERT_TRUE(bad.Error.has_value());
    EXPECT_EQ(bad.Error->Error, "InvalidArgument");
    EXPECT_EQ(UserData(player)["have_daily_rewards"].Value, "true");
}

TEST_F(BackendServiceTest, TheDailyRewardGrantsTheTableOnceADayAndFollowsTheLoginDate) {
    std::string player = NewPlayer("device-1", 2000);
    // Day 1 plain: 1 bomb, 1 hint.
    auto first = Call(player, "ClaimDailyRewardHandler", {{"ForAds", false}}, 2000);
    ASSERT_FALSE(first.Error.has_value());
    EXPECT_EQ(first.FunctionResult["Day"], 1);
    // The starting 3 of each plus the day's 1 and 1.
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 4}, {"HN", 4}}));
    EXPECT_EQ(UserData(player)["have_daily_rewards"].Value, "false");

    // The same day again: nothing.
    auto second = Call(player, "ClaimDailyRewardHandler", {{"ForAds", true}}, 2000);
    ASSERT_TRUE(second.Error.has_value());
    EXPECT_EQ(second.Error->Error, "NoDailyReward");
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 4}, {"HN", 4}}));

    // A login the next day: day 2 waits; after an ad it is doubled (2 bombs, 1 hint -> 4, 2).
    Login("device-1", 2001);
    EXPECT_EQ(UserData(player)["have_daily_rewards"].Value, "true");
    EXPECT_EQ(UserData(player)["days_in_row"].Value, "2");
    auto day2 = Call(player, "ClaimDailyRewardHandler", {{"ForAds", true}}, 2001);
    ASSERT_FALSE(day2.Error.has_value());
    EXPECT_EQ(day2.FunctionResult["Granted"], (nlohmann::json{{"BM", 4}, {"HN", 2}}));
    // The doubled grant on top of the earlier balance: 4 + 4 bombs and 4 + 2 hints.
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 8}, {"HN", 6}}));

    // A missed day: back to day 1.
    Login("device-1", 2003);
    EXPECT_EQ(UserData(player)["days_in_row"].Value, "1");
    EXPECT_EQ(UserData(player)["have_daily_rewards"].Value, "true");
}

TEST_F(BackendServiceTest, TheStreakRunsThroughDaySevenBackToOne) {
    std::string player = NewPlayer("device-1", 3000);
    std::vector<int> days;
    for (std::int64_t day = 3000; day < 3009; ++day) {
        // On the first pass this repeats the login NewPlayer made on day 3000, so a second login
        // on one day must not move the streak on.
        Login("device-1", day);
        auto claim = Call(player, "ClaimDailyRewardHandler", {{"ForAds", false}}, day);
        ASSERT_FALSE(claim.Error.has_value()) << day;
        days.push_back(claim.FunctionResult["Day"].get<int>());
    }
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    // 3 + (1+2+2+3+3+4+5) + (1+2) bombs; 3 + (1+1+2+2+3+3+5) + (1+1) hints.
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 26}, {"HN", 22}}));
}

TEST_F(BackendServiceTest, TheTableInTheTitleDataIsTheOneGranted) {
    auto titles = _service->GetTitleData({}).Result->Data;
    ASSERT_TRUE(titles.count("DailyRewards"));
    // The fixture writes no file of this name, so the service supplied the default table itself.
    EXPECT_EQ(titles["DailyRewards"], DailyRewardTable::Default().ToJson());
    EXPECT_EQ(titles["GeneralGameSettings"], BackendTest::kGeneral);

    DailyRewardTable custom = DailyRewardTable::Default();
    custom.Days[0] = {10, 0};
    ASSERT_TRUE(_service->SetTitleData("DailyRewards", custom.ToJson()).Ok());
    std::string player = NewPlayer();
    auto claim = Call(player, "ClaimDailyRewardHandler", nullptr, 1000);
    // The hint amount of 0 is left out of the grant rather than listed as zero. A null argument
    // counts as a plain claim, so the 10 bombs are not doubled and the balance becomes 3 + 10.
    EXPECT_EQ(claim.FunctionResult["Granted"], (nlohmann::json{{"BM", 10}}));
    EXPECT_EQ(Balances(player)["BM"], 13);
}

TEST_F(BackendServiceTest, TitleDataIsSeededOnceAndOperatorChangesStay) {
    // Written after the first open, so the second open is the first to meet it. It must be skipped
    // with a log line and not stop the service from starting.
    BackendTest::WriteFile(TitleFolder() + "/Broken.json", "{not json");
    ASSERT_TRUE(_service->SetTitleData("GeneralGameSettings", R"({"AvailableVersion":"9.9.9"})").Ok());
    _service.reset();
    _service = Open();
    auto titles = _service->GetTitleData({}).Result->Data;
    // The title folder still holds 1.2.3 at the second open, so this value shows that the stored
    // one wins over the file.
    EXPECT_EQ(titles["GeneralGameSettings"], R"({"AvailableVersion":"9.9.9"})");
    EXPECT_FALSE(titles.count("Broken"));
    EXPECT_TRUE(_log.Contains("skipped unreadable title data"));
    // Text that is not JSON is refused and the value stored before stays in place.
    EXPECT_FALSE(_service->SetTitleData("Categories", "{nope").Ok());
    EXPECT_EQ(_service->GetTitleData({{"Categories"}}).Result->Data.at("Categories"), BackendTest::kCategories);
}

TEST_F(BackendServiceTest, UserDataAndStatisticsAreWrittenWholeOrNotAtAll) {
    std::string player = NewPlayer();
    ASSERT_TRUE(_service->UpdateUserData(player, {{{"patterns_owned", R"({"PatternsOwned":[1]})"}}}, OnDay(1000)).Ok());
    EXPECT_EQ(UserData(player)["patterns_owned"].Value, R"({"PatternsOwned":[1]})");

    // One bad key refuses the whole update.
    auto refused = _service->UpdateUserData(player, {{{"a", "1"}, {"", "2"}}}, OnDay(1000));
    ASSERT_FALSE(refused.Ok());
    EXPECT_FALSE(UserData(player).count("a"));

    ASSERT_TRUE(_service->UpdatePlayerStatistics(player, {{{"RemovedAds", 1}, {"Stitched", 40}}}).Ok());
    auto stats = _service->GetPlayerStatistics(player, {{"RemovedAds"}}).Result->Statistics;
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].StatisticName, "RemovedAds");
    EXPECT_EQ(stats[0].Value, 1);
    // An empty list of names asks for every statistic, not for none.
    EXPECT_EQ(_service->GetPlayerStatistics(player, {}).Result->Statistics.size(), 2u);
}

// Eight threads, each with its own connection to the same file, spend and
// earn the same player's boosters at once.
TEST_F(BackendServiceTest, BalancesNeverGoNegativeUnderConcurrentCalls) {
    std::string player = NewPlayer();
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 40;
    std::atomic<int> spent{0}, refused{0}, added{0}, failed{0};
    // Starts above any balance the test can reach: 3 at the start plus at most 40 earned is 43.
    std::atomic<int> lowest{1000};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // shared by reference, which works because the threads are joined before the locals go
        // away.
        threads.emplace_back([&, t] {
            BackendService own(Settings());
            for (int i = 0; i < kCallsPerThread; ++i) {
                // Threads 0 and 4 earn on their even turns, 20 calls each. That makes 40 earning
                // calls against 280 spending ones, so with at most 43 boosters to spend at least
                // 237 calls must be refused.
                bool earn = t % 4 == 0 && i % 2 == 0;  // a few earners among many spenders
                auto outcome = own.ExecuteFunction(player, {earn ? "AddBombForAdsHandler" : "UseBombHandler", nullptr, false},
                                                   OnDay(1000));
                // Counted here and checked by the main thread after the join, so a failing call
                // does not cut the thread short.
                if (!outcome.Ok()) {
                    ++failed;
                    continue;
                }
                if (outcome.Result->Error) {
                    ++refused;
                    continue;
                }
                int balance = outcome.Result->FunctionResult["BM"].get<int>();
                int seen = lowest.load();
                // Lowers the shared minimum without a lock. When another thread got in between,
                // the exchange fails and loads its value into seen, and the loop tries again only
                // if this balance is still lower.
                while (balance < seen && !lowest.compare_exchange_weak(seen, balance)) {
                }
                ++(earn ? added : spent);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(spent + refused + added, kThreads * kCallsPerThread);
    EXPECT_GT(refused.load(), 0);  // the balance did run dry
    EXPECT_GE(lowest.load(), 0);
    // The books must balance exactly: a lost update would break this sum even if no balance ever
    // fell below zero.
    EXPECT_EQ(Balances(player)["BM"], 3 + added.load() - spent.load());
    EXPECT_GE(Balances(player)["BM"], 0);
}

// A database of the first schema, with a player, is brought to the current one.
TEST_F(BackendServiceTest, AnOlderSchemaIsMigratedKeepingItsData) {
    // The service has to let go of the file before it is deleted, or the open connection would go
    // on using the unlinked one.
    _service.reset();
    std::filesystem::remove(DatabasePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, BackendSchema::VersionOneScript(), nullptr, nullptr, nullptr), SQLITE_OK);
    const char* rows =
        "INSERT INTO players VALUES ('00AA00AA00AA00AA', 100, 200);"
        "INSERT INTO identities VALUES ('device', 'old-device', '00AA00AA00AA00AA');"
        "INSERT INTO currencies VALUES ('00AA00AA00AA00AA', 'BM', 7);"
        "INSERT INTO user_data VALUES ('00AA00AA00AA00AA', 'days_in_row', '4', 200);"
        "INSERT INTO user_data VALUES ('00AA00AA00AA00AA', 'have_daily_rewards', 'false', 200);"
        "PRAGMA user_version=1;";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    _service = Open();
    auto login = Login("old-device", 1000);
    EXPECT_EQ(login.PlayerId, "00AA00AA00AA00AA");
    // The login reports the time of the one before it, here the 200 stored in the old row, not its
    // own.
    EXPECT_EQ(login.LastLoginTime, 200);
    EXPECT_EQ(Balances(login.PlayerId)["BM"], 7);
    // The new bookkeeping starts empty: the migrated player gets a reward waiting.
    EXPECT_EQ(UserData(login.PlayerId)["have_daily_rewards"].Value, "true");
    // The old row had a streak of 4, yet the claim is for day 1: with no earlier login day on
    // record the streak starts over.
    EXPECT_EQ(Call(login.PlayerId, "ClaimDailyRewardHandler", nullptr, 1000).FunctionResult["Day"], 1);

    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), BackendSchema::kVersion);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(BackendServiceTest, ANewerSchemaIsRefused) {
    _service.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    // Opening must fail on a version above the one this code knows instead of working on tables it
    // cannot understand.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_THROW(Open(), std::exception);
}

// A child process dies inside a daily claim, after the balances changed and
// before the commit: the database opens whole with nothing of that call in it.
TEST_F(BackendServiceTest, AProcessKilledInTheMiddleOfACallLeavesTheDatabaseConsistent) {
    std::string player = NewPlayer("device-1", 4000);
    // A SQLite connection must not be carried across a fork, so it is closed first and parent and
    // child each open their own.
    _service.reset();

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto settings = Settings();
        settings.BeforeCommit = [](std::string_view call) {
            // Ends the process on the spot without running destructors, so nothing gets a chance
            // to roll back or close the database in an orderly way. The name check lets the
            // commits of other calls through.
            if (call == "ExecuteFunction") std::_Exit(3);
        };
        BackendService service(settings);
        service.ExecuteFunction(player, {"ClaimDailyRewardHandler", {{"ForAds", true}}, true}, OnDay(4000));
        // Reached only if the hook did not fire. The different exit code lets the parent tell that
        // from the intended death with code 3.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);

    _service = Open();
    // The child had already changed the balances inside its transaction; seeing the starting 3 and
    // 3 shows that none of it was kept.
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 3}, {"HN", 3}}));
    EXPECT_EQ(UserData(player)["have_daily_rewards"].Value, "true");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // And the claim the dead process never finished still works.
    EXPECT_EQ(Call(player, "ClaimDailyRewardHandler", {{"ForAds", true}}, 4000).FunctionResult["Day"], 1);
    // Day 1 doubled gives 2 and 2 on top of 3 and 3, so the claim is granted once and not twice.
    EXPECT_EQ(Balances(player), (std::map<std::string, std::int32_t>{{"BM", 5}, {"HN", 5}}));
}

TEST_F(BackendServiceTest, TheDumpListsPlayersAndTitleData) {
    std::string player = NewPlayer("device-9");
    ASSERT_TRUE(_service->UpdatePlayerStatistics(player, {{{"RemovedAds", 1}}}).Ok());
    auto dump = _service->Dump();
    ASSERT_EQ(dump["players"].size(), 1u);
    const auto& p = dump["players"][0];
    EXPECT_EQ(p["id"], player);
    EXPECT_EQ(p["identities"], nlohmann::ordered_json::parse(R"([{"type":"device","key":"device-9"}])"));
    // User data stays text in the dump, so this is the string "1", while statistics and currencies
    // are numbers. Title data is expanded into nested JSON, which is why it can be indexed below.
    EXPECT_EQ(p["userData"]["days_in_row"], "1");
    EXPECT_EQ(p["statistics"]["RemovedAds"], 1);
    EXPECT_EQ(p["currencies"]["HN"], 3);
    EXPECT_EQ(dump["titleData"]["GeneralGameSettings"]["AvailableVersion"], "1.2.3");
}

}  // namespace

namespace {

using namespace Platform::Backend;

TEST(EmbeddedBackendTest, ADamagedDatabaseIsKeptAsideAndANewOneStarted) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    // One block of plain text, which lacks the header of a SQLite file and so cannot be opened as
    // a database.
    BackendTest::WriteFile(dir.Path() + "/backend.sqlite", std::string(4096, 'x'));
    auto service = EmbeddedBackend::Open(dir.Path());
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->LoginWithDevice({"t", "d", "", "", true}, BackendTest::OnDay(1)).Ok());
    EXPECT_TRUE(log.Contains("is damaged"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // A match at position 0 means the name starts with this prefix; what follows it is left
        // open. The size check shows that the damaged file was kept as it was.
        if (entry.path().filename().string().rfind("backend.sqlite.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 4096u);
        }
    }
    EXPECT_EQ(aside, 1);
}

TEST(EmbeddedBackendTest, TheDatabaseRunsInWriteAheadLogMode) {
    TestSupport::TempDir dir;
    { EmbeddedBackend::Open(dir.Path()); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() + "/backend.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Write-ahead logging is recorded in the database file itself, so a plain connection that sets
    // nothing still reports the mode the service chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

}  // namespace
