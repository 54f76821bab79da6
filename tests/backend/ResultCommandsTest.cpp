/*
 * Feeds backend results through the real mapper and handler and checks what the game's commands do
 * with them. Account, title, user, statistics and inventory results end up as records in the data
 * holder, and some also reach the advertising and cross promotion fakes. After handling one of
 * these, the command fires MainResponseReceivedSignal, which the fixture counts in _fired; an
 * error opens a notification and fires nothing. Tests on user data, statistics and inventory first
 * deliver an account result, since that creates the profile the later ones fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/commands/BackendErrorCommand.h"
#include "backend/net/NetCommandMapper.h"
#include "backend/net/NetHandler.h"
#include "backend/records/AdsSettings.h"
#include "backend/records/DailyRewardSettings.h"
#include "backend/records/GeneralGameSettings.h"
#include "backend/records/PlayerProfile.h"
#include "storage/records/Categories.h"
#include "tests/backend/BackendHarness.h"

namespace {

using namespace BackendTest;

// The game's commands behind the real dispatcher, fed through the client's hook.
class ResultCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h.Container.BindInterfaces<Game::Net::NetCommandMapper, Game::Net::INetCommandMapper, Platform::IInitializable>();
        _h.Container.BindInterfacesAndSelf<Game::Net::NetHandler>();
        _h.Container.Start();
        // Subscribed after Start, so _fired counts just the signals that follow from results a
        // test delivers.
        _signals = _h.Container.Resolve<Platform::SignalBus>()->Subscribe<Game::MainResponseReceivedSignal>([this] { ++_fired; });
    }
    // The callback holds a raw this pointer, so it is taken off the bus before the fixture's
    // members go away.
    void TearDown() override { _signals->Dispose(); }

    // Report only queues the command; the frame after it runs the late phase. When Deliver
    // returns, the result has been handled and the records can be read.
    void Deliver(std::shared_ptr<const BackendResult> result) {
        _h.Client->Report(std::move(result));
        _h.Frame();
    }
    std::shared_ptr<GetTitleDataResult> Titles(std::map<std::string, std::string> data) {
        auto result = std::make_shared<GetTitleDataResult>();
        result->Data = std::move(data);
        return result;
    }
    template <class T>
    std::shared_ptr<T> Held() {
        // Gives the record held at this moment, or null when none was stored. A pointer taken
        // earlier can be out of date after another account result.
        return _h.Holder->GetData<T>();
    }
    // Delivering the account result also fires one signal, so tests that begin here count from
    // _fired == 1.
    std::shared_ptr<Game::PlayerProfile> StartProfile() {
        auto account = std::make_shared<GetAccountInfoResult>();
        account->AccountInfo.PlayerId = "P1";
        Deliver(account);
        return Held<Game::PlayerProfile>();
    }

    Harness _h;
    int _fired = 0;
    Engine::DisposablePtr _signals;
};

TEST_F(ResultCommandsTest, AccountInfoMakesANewProfileEachTime) {
    auto first = StartProfile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->UserAccountInfo.PlayerId, "P1");
    EXPECT_EQ(first->BombsAmount, 0);
    EXPECT_TRUE(first->PatternsOwned.empty());
    EXPECT_EQ(_fired, 1);
    // Marks the old profile, so that a command which reused it would be caught by the 9 below.
    // Holding first also keeps the old object alive, so the new one cannot get the same address
    // and blur the comparison.
    first->BombsAmount = 9;
    StartProfile();
    EXPECT_NE(Held<Game::PlayerProfile>(), first);
    EXPECT_EQ(Held<Game::PlayerProfile>()->BombsAmount, 0);
    EXPECT_EQ(_fired, 2);
}

TEST_F(ResultCommandsTest, CategoriesAreSortedStablyByOrderId) {
    Deliver(Titles({{"Categories", R"({"CategoryData":[
        {"Id":30,"OrderId":3,"Name":"C","Items":[7]},
        {"Id":10,"OrderId":1,"Name":"A","Items":[1,2]},
        {"Id":21,"OrderId":2,"Name":"B1"},
        {"Id":22,"OrderId":2,"Name":"B2","Unknown":true}]})"}}));
    auto categories = Held<Game::Categories>();
    ASSERT_NE(categories, nullptr);
    std::vector<int> ids;
    for (const auto& c : categories->CategoryData) ids.push_back(c->Id);
    // Ids 21 and 22 share OrderId 2 and must keep the order they had in the JSON; the order ids 3,
    // 1, 2, 2 give 10, 21, 22, 30.
    EXPECT_EQ(ids, (std::vector<int>{10, 21, 22, 30}));
    EXPECT_EQ(*categories->CategoryData[0]->Items, (std::vector<std::int32_t>{1, 2}));
    // Category 21 has no "Items" in the JSON. The list pointer is still set and points to an empty
    // list, so readers may dereference it.
    EXPECT_TRUE(categories->CategoryData[1]->Items->empty());
    EXPECT_EQ(_fired, 1);
}

TEST_F(ResultCommandsTest, TitleDataWithoutAdsSettingsNeverStartsAdvertising) {
    Deliver(Titles({{"GeneralGameSettings", R"({"AvailableVersion":"1.4.2"})"}, {"Other", "{}"}}));
    EXPECT_EQ(Held<Game::GeneralGameSettings>()->AvailableVersion, "1.4.2");
    // A missing key leaves no record at all. This differs from a key that is present but
    // unreadable, which stores a record with defaults.
    EXPECT_EQ(_h.Holder->GetData<Game::AdsSettings>(), nullptr);
    EXPECT_EQ(_h.Ads->InitCalls, 0);
    EXPECT_EQ(_h.CrossPromos->Count(), 0u);
    // Without "DailyRewards" our own table is what the window shows.
    EXPECT_EQ(Held<Game::DailyRewardSettings>()->Table.Days, Platform::Backend::DailyRewardTable::Default().Days);
    EXPECT_EQ(_fired, 1);
}

TEST_F(ResultCommandsTest, AdsSettingsAreStoredAndStartAdvertisingWithTheAndroidUnits) {
    Deliver(Titles({{"AdsSettings", R"({"AppId_Android":"app","Banner_Android":"b","Interstitial_Android":"i",
                                        "Rewarded_Android":"r","AppOpen_Android":"o","Banner_iOS":"ib"})"},
                    {"CrossPromoSettings", R"({"CrossPromo":[{"Id":1,"Enabled":false,"BannerName":"a"},
                                                             {"Id":2,"Enabled":true,"BannerName":"b"}]})"},
                    {"DailyRewards", R"({"Days":[{"Bombs":9,"Hints":0},{"Bombs":1,"Hints":1},{"Bombs":1,"Hints":1},
                        {"Bombs":1,"Hints":1},{"Bombs":1,"Hints":1},{"Bombs":1,"Hints":1},{"Bombs":1,"Hints":1}]})"}}));
    ASSERT_NE(Held<Game::AdsSettings>(), nullptr);
    EXPECT_EQ(Held<Game::AdsSettings>()->Banner_iOS, "ib");
    EXPECT_EQ(_h.Ads->InitCalls, 1);
    EXPECT_FALSE(_h.Ads->IsTest);
    // The order is banner, interstitial, rewarded, app open, which differs from the order in the
    // JSON. The iOS banner is stored in the record but not handed over.
    EXPECT_EQ(_h.Ads->Ids, (std::vector<std::string>{"b", "i", "r", "o"}));
    // Both promotions are queued, the disabled one included, and the first in the JSON is offered
    // first.
    ASSERT_EQ(_h.CrossPromos->Count(), 2u);
    EXPECT_EQ(_h.CrossPromos->GetCrossPromos()->Id, 1);
    EXPECT_EQ(Held<Game::DailyRewardSettings>()->Table.Days[0].Bombs, 9);
    EXPECT_EQ(_fired, 1);
}

TEST_F(ResultCommandsTest, UnreadableTitleDataIsLoggedAndItsDefaultsUsed) {
    // Each entry fails in its own way: broken JSON, a number where a string belongs, an array in
    // place of an object, a bare word, and a day table without days. One failure must not keep the
    // others from being handled.
    Deliver(Titles({{"Categories", "{not json"},
                    {"GeneralGameSettings", R"({"AvailableVersion":42})"},
                    {"AdsSettings", "[]"},
                    {"CrossPromoSettings", "nope"},
                    {"DailyRewards", R"({"Days":[]})"}}));
    EXPECT_TRUE(Held<Game::Categories>()->CategoryData.empty());
    EXPECT_EQ(Held<Game::GeneralGameSettings>()->AvailableVersion, "");
    EXPECT_EQ(Held<Game::AdsSettings>()->Banner_Android, "");
    // A record with defaults is held, yet advertising is not started from it.
    EXPECT_EQ(_h.Ads->InitCalls, 0);
    EXPECT_EQ(_h.CrossPromos->Count(), 0u);
    EXPECT_EQ(Held<Game::DailyRewardSettings>()->Table.Days, Platform::Backend::DailyRewardTable::Default().Days);
    for (const char* key : {"Categories", "GeneralGameSettings", "AdsSettings", "CrossPromoSettings", "DailyRewards"})
        EXPECT_TRUE(_h.Log.Contains(std::string("title data \"") + key + "\" cannot be read")) << key;
    // One signal for the whole result, in spite of five unreadable entries, so bad title data does
    // not stop the loading chain that waits for this signal.
    EXPECT_EQ(_fired, 1);
}

TEST_F(ResultCommandsTest, UserDataFillsTheProfile) {
    StartProfile();
    // A null pointer means that the key is left out of the result, which is not the same as an
    // empty value.
    struct Case {
        const char* have;
        const char* days;
        const char* owned;
        bool expectHave;
        int expectDays;
        std::vector<std::int32_t> expectOwned;
        bool logged;
    };
    // The flag is read without regard to case, but "yes" is not accepted. StartProfile is not
    // called between rows, so the fourth one also proves a reset: the third left 1 day and pattern
    // 3, and unreadable values must bring back 0 and an empty list.
    const std::vector<Case> cases = {
        {"true", "4", R"({"PatternsOwned":[12,40]})", true, 4, {12, 40}, false},
        {"TRUE", "7", R"({"PatternsOwned":[]})", true, 7, {}, false},
        {"False", "1", R"({"PatternsOwned":[3],"Extra":1})", false, 1, {3}, false},
        {"yes", "four", "[1,2]", false, 0, {}, true},
        {nullptr, nullptr, nullptr, false, 0, {}, true},
    };
    int expectedSignals = _fired;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.have ? c.have : "missing");
        // Without this, an error logged by an earlier row would count for the later ones.
        _h.Log.Clear();
        auto data = std::make_shared<GetUserDataResult>();
        if (c.have) data->Data["have_daily_rewards"].Value = c.have;
        if (c.days) data->Data["days_in_row"].Value = c.days;
        if (c.owned) data->Data["patterns_owned"].Value = c.owned;
        Deliver(data);
        auto profile = Held<Game::PlayerProfile>();
        EXPECT_EQ(profile->HaveDailyReward, c.expectHave);
        EXPECT_EQ(profile->DaysInRow, c.expectDays);
        EXPECT_EQ(profile->PatternsOwned, c.expectOwned);
        EXPECT_EQ(profile->UserAccountInfo.PlayerId, "P1");
        EXPECT_EQ(!_h.Log.Lines(Engine::LogLevel::Error).empty(), c.logged);
        // Each row adds exactly one signal, including those with unreadable or missing values.
        EXPECT_EQ(_fired, ++expectedSignals);
    }
}

TEST_F(ResultCommandsTest, StatisticsSetRemovedAdsAndTellAdvertising) {
    StartProfile();
    struct Case {
        std::vector<StatisticValue> stats;
        bool removed;
    };
    // A value above zero, such as 5, means removed; no matching statistic means not removed. In
    // the last row the name occurs twice, and the first entry, 0, decides over the later 1. That
    // row also follows a true one, so the flag must be able to go back.
    for (const Case& c : {Case{{}, false}, Case{{{"Stitched", 5}}, false}, Case{{{"RemovedAds", 5}}, true},
                          Case{{{"RemovedAds", 0}, {"RemovedAds", 1}}, false}}) {
        auto result = std::make_shared<GetPlayerStatisticsResult>();
        result->Statistics = c.stats;
        Deliver(result);
        EXPECT_EQ(Held<Game::PlayerProfile>()->RemovedAds, c.removed);
        // The optional is empty until advertising has been told something, so this also shows that
        // it is told when ads are to be shown, not just when they are removed.
        ASSERT_TRUE(_h.Ads->NeedToShowAds.has_value());
        EXPECT_EQ(*_h.Ads->NeedToShowAds, !c.removed);
    }
    // One from StartProfile and one for each of the four cases.
    EXPECT_EQ(_fired, 5);

    // The statistic's name is a setting.
    _h.Settings->RemovedAdsStatisticName = "NoAds";
    auto result = std::make_shared<GetPlayerStatisticsResult>();
    result->Statistics = {{"RemovedAds", 1}, {"NoAds", 2}};
    Deliver(result);
    EXPECT_TRUE(Held<Game::PlayerProfile>()->RemovedAds);
}

TEST_F(ResultCommandsTest, InventoryGivesTheBoosterBalancesAndZeroForAMissingCurrency) {
    StartProfile();
    auto inventory = std::make_shared<GetUserInventoryResult>();
    // The "HN" balance becomes the 3 hints. No bomb currency is present, so the bombs read as 0,
    // and the unknown "XX" disturbs nothing.
    inventory->VirtualCurrency = {{"HN", 3}, {"XX", 8}};
    Deliver(inventory);
    EXPECT_EQ(Held<Game::PlayerProfile>()->HintAmount, 3);
    EXPECT_EQ(Held<Game::PlayerProfile>()->BombsAmount, 0);
    EXPECT_EQ(_fired, 2);
}

TEST_F(ResultCommandsTest, AnErrorOpensTheRedNotificationAndDoesNotAdvanceTheChain) {
    // An error travels the same way as a result: it is reported by the client, found by its type
    // name and run as a command.
    auto error = std::make_shared<BackendError>(BackendError::Make(BackendErrorCode::ServiceUnavailable, "down for tea"));
    error->HttpCode = 503;
    error->HttpStatus = "Service Unavailable";
    Deliver(error);
    ASSERT_EQ(_h.Windows->Panels.size(), 1u);
    EXPECT_EQ(_h.Windows->Panels[0].Id, Game::WindowId::NotificationPanel);
    auto panel = std::dynamic_pointer_cast<Game::NotificationPanelData>(_h.Windows->Panels[0].Data);
    // The panel data is held by a base pointer, so a wrong data type shows up here as null before
    // the fields are read.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->NotificationText, "Error - ServiceUnavailable, down for tea, http code - 503, http status Service Unavailable");
    EXPECT_EQ(panel->TextColor.r, 1.0f);
    EXPECT_EQ(panel->TextColor.g, 0.0f);
    EXPECT_EQ(panel->TextColor.b, 0.0f);
    EXPECT_EQ(panel->TextColor.a, 1.0f);
    // This silence is what makes the request chain stop at the failed request, since the chain
    // moves on only with the signal.
    EXPECT_EQ(_fired, 0);
}

}  // namespace
