/*
 * Checks the chain of start-up requests, together with the small managers that report loading,
 * keep session settings and queue promotions. ServerRequestManager sends one request, then waits
 * for MainResponseReceivedSignal before it goes on to the next, while LoaderManager turns the
 * number of requests left into a fraction. The handler and its commands are not bound here, so the
 * tests fire that signal themselves through Handled. The managers for the session and the
 * promotions are tested on plain objects without a container.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/managers/SessionManager.h"
#include "backend/records/PatternsOwnedData.h"
#include "storage/records/SessionKeys.h"
#include "tests/backend/BackendHarness.h"

namespace {

using namespace BackendTest;
using Game::CloudScriptFunction;
using Game::Managers::LoaderManager;
using Game::Managers::ServerRequestManager;

class ServerRequestManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h.Container.Bind<LoaderManager>();
        _h.Container.Bind<ServerRequestManager>();
        _h.Container.Start();
        _requests = _h.Container.Resolve<ServerRequestManager>();
        _loader = _h.Container.Resolve<LoaderManager>();
        _bus = _h.Container.Resolve<Platform::SignalBus>();
        _subscriptions += _loader->EventUpdateProgress.Subscribe([this](float f) { _fractions.push_back(f); });
        _subscriptions += _requests->EventMainDataReceived.Subscribe([this] { ++_received; });
    }
    // A result command's signal, as after storing its result.
    void Handled() { _bus->Fire<Game::MainResponseReceivedSignal>(); }

    Harness _h;
    std::shared_ptr<ServerRequestManager> _requests;
    std::shared_ptr<LoaderManager> _loader;
    std::shared_ptr<Platform::SignalBus> _bus;
    std::vector<float> _fractions;
    int _received = 0;
    // Declared last and so destroyed first, before the counters and the managers that its
    // callbacks use.
    Engine::CompositeDisposable _subscriptions;
};

TEST_F(ServerRequestManagerTest, TheFiveRequestsGoOutOneAfterAnotherWithTheirFractions) {
    _requests->ScheduleGettingData();
    // The first request goes out within the call itself, without waiting for a frame.
    EXPECT_EQ(_h.Client->Names(), (std::vector<std::string>{"GetAccountInfo"}));
    Handled();
    // Title data waits 1000 ms, without holding the frames.
    _h.Frames(59);
    // The wait ends somewhere between frame 59 and frame 61, so a harness frame lasts about a
    // sixtieth of a second.
    EXPECT_EQ(_h.Client->Calls.size(), 1u);
    _h.Frames(2);
    EXPECT_EQ(_h.Client->Names(), (std::vector<std::string>{"GetAccountInfo", "GetTitleData"}));
    // Slow title data: nothing more goes out until it has been handled.
    _h.Frames(120);
    EXPECT_EQ(_h.Client->Calls.size(), 2u);
    // These three signals are fired without a frame between them, and each sends the next request
    // at once. Only title data has a delay.
    Handled();
    Handled();
    Handled();
    EXPECT_EQ(_h.Client->Names(), (std::vector<std::string>{"GetAccountInfo", "GetTitleData", "GetUserData",
                                                            "GetPlayerStatistics", "GetUserInventory"}));
    // The chain passes no callbacks, because results are taken up from the client's hook and
    // progress is driven by the signal alone.
    for (const auto& call : _h.Client->Calls) {
        EXPECT_FALSE(call.HasResultCallback) << call.Name;
        EXPECT_FALSE(call.HasErrorCallback) << call.Name;
    }
    EXPECT_EQ(_received, 0);
    // The fifth signal answers the last request. Sending that request was not enough to report the
    // data as received.
    Handled();
    EXPECT_EQ(_received, 1);
    EXPECT_TRUE(_h.Log.Contains("All data is received"));
    ASSERT_EQ(_fractions.size(), 5u);
    // With 5, 4, 3, 2 and 1 requests left, one over the count gives 0.2, 0.25, 0.333, 0.5 and 1.
    // The full bar is thus reached when the last request goes out, before its answer is handled.
    const std::vector<float> expected = {0.2f, 0.25f, (100.0f / 3.0f) / 100.0f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(_fractions[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(_h.State()["loading"].get<float>(), 1.0f);

    // Later signals (a refresh after a daily claim) move nothing.
    Handled();
    _h.Frames(90);
    EXPECT_EQ(_received, 1);
    EXPECT_EQ(_h.Client->Calls.size(), 5u);
    EXPECT_EQ(_fractions.size(), 5u);
}

TEST_F(ServerRequestManagerTest, AnErrorLeavesTheChainWhereItWas) {
    _requests->ScheduleGettingData();
    _h.Client->FailNext("GetAccountInfo", BackendError::Make(BackendErrorCode::ServiceUnavailable, "down"));
    _h.Frames(120);
    EXPECT_EQ(_h.Client->Calls.size(), 1u);
    // The request in flight stays in the queue until its result has been handled, so after the
    // failure all five are still there.
    EXPECT_EQ(_requests->QueuedCount(), 5u);
    EXPECT_EQ(_received, 0);
    EXPECT_FLOAT_EQ(_h.State()["loading"].get<float>(), 0.2f);
}

TEST_F(ServerRequestManagerTest, ServerFunctionsGoByNameRecordedAsEventsWithTheirCallbackOnly) {
    int answered = 0;
    _requests->CallExecuteCloudFunction(CloudScriptFunction::ClaimDailyRewardHandler,
                                        [&](const ExecuteFunctionResult&) { ++answered; }, {{"ForAds", true}});
    // The function is addressed by the text of its enumerator, so renaming an enumerator would
    // change which server function is called.
    EXPECT_EQ(_h.Client->LastFunction.FunctionName, "ClaimDailyRewardHandler");
    EXPECT_EQ(_h.Client->LastFunction.FunctionParameter.dump(), R"({"ForAds":true})");
    EXPECT_TRUE(_h.Client->LastFunction.RecordAsEvent);
    ASSERT_EQ(_h.Client->Calls.size(), 1u);
    EXPECT_TRUE(_h.Client->Calls[0].HasResultCallback);
    EXPECT_FALSE(_h.Client->Calls[0].HasErrorCallback);
    _h.Client->AnswerNext("ExecuteFunction");
    EXPECT_EQ(answered, 1);

    _requests->CallExecuteCloudFunction(CloudScriptFunction::UseBombHandler);
    EXPECT_EQ(_h.Client->LastFunction.FunctionName, "UseBombHandler");
    // Without parameters the field stays JSON null, not an empty object.
    EXPECT_TRUE(_h.Client->LastFunction.FunctionParameter.is_null());
    // Index 1 is the second call: the fake keeps answered calls in its list.
    EXPECT_FALSE(_h.Client->Calls[1].HasResultCallback);
}

TEST_F(ServerRequestManagerTest, UpdatePlayerDataSendsOneEntryAsTheRecordsJson) {
    _requests->UpdatePlayerData("patterns_owned", Game::PatternsOwnedData{{12, 40}});
    ASSERT_EQ(_h.Client->LastUserDataUpdate.Data.size(), 1u);
    // The value is the record's JSON as a string, in the same shape that the user data command
    // reads back from "patterns_owned".
    EXPECT_EQ(_h.Client->LastUserDataUpdate.Data.at("patterns_owned"), R"({"PatternsOwned":[12,40]})");

    _requests->UpdatePlayerStatistics({{"RemovedAds", 1}});
    EXPECT_EQ(_h.Client->LastStatisticsUpdate.Statistics.at(0).StatisticName, "RemovedAds");
    _requests->GetPlayerEntityObject("title_player_account", "P1");
    EXPECT_EQ(_h.Client->LastObjects.Entity.Id, "P1");
    EXPECT_EQ(_h.Client->LastObjects.Entity.Type, "title_player_account");
    _requests->GetSegments();
    EXPECT_EQ(_h.Client->Names().back(), "GetPlayerSegments");
}

TEST(LoaderManagerTest, TheFractionIsOneOverTheRequestsLeft) {
    LoaderManager loader;
    std::vector<float> fractions;
    int complete = 0;
    auto a = loader.EventUpdateProgress.Subscribe([&](float f) { fractions.push_back(f); });
    auto b = loader.EventLoadingComplete.Subscribe([&] { ++complete; });
    nlohmann::json state;
    loader.ReportState(state);
    // Before the first update the state holds null, so "not started" can be told from a progress
    // of zero.
    EXPECT_TRUE(state["loading"].is_null());
    for (float n : {3.0f, 2.0f, 1.0f}) loader.UpdateProgress(n);
    // This compares floats exactly, so the expected third is computed in the same steps, (100 / 3)
    // / 100; a plain 1 / 3 might differ in the last bit. Only the step to 1 reports completion.
    EXPECT_EQ(fractions, (std::vector<float>{(100.0f / 3.0f) / 100.0f, 0.5f, 1.0f}));
    EXPECT_EQ(complete, 1);
    loader.ReportState(state);
    EXPECT_FLOAT_EQ(state["loading"].get<float>(), 1.0f);
}

TEST(SessionManagerTest, ShowImportAdsStartsTrueAndKeepsWhatIsSet) {
    Game::Managers::SessionManager session;
    EXPECT_FALSE(session.GetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, false));
    session.Initialize();
    // The fallback is the opposite of the expected value, here and in the check for false below,
    // so an answer taken from the fallback would fail.
    EXPECT_TRUE(session.GetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, false));
    session.SetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, false);
    EXPECT_FALSE(session.GetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, true));
    EXPECT_EQ(session.GetSessionSetting<int>("missing", 7), 7);
    // The fallback covers only a missing key. Asking for a stored bool as an int throws instead.
    EXPECT_THROW(session.GetSessionSetting<int>(Game::SessionKeys::kShowImportAds, 0), std::bad_any_cast);
    session.Dispose();
    EXPECT_EQ(session.GetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, false), false);
}

TEST(CrossPromoManagerTest, OffersEachPromotionOnceInTitleDataOrder) {
    Game::Managers::CrossPromoManager manager;
    // A null pointer and an empty list are both accepted and queue nothing.
    manager.Init(nullptr);
    manager.Init(std::make_shared<Game::CrossPromoSettings>());
    EXPECT_EQ(manager.GetCrossPromos(), nullptr);

    auto settings = std::make_shared<Game::CrossPromoSettings>();
    for (int id : {1, 2, 3}) {
        auto promo = std::make_shared<Game::CrossPromo>();
        promo->Id = id;
        // Promotion 1 is disabled but still appears in the expected order: the queue does not
        // filter, so the caller has to look at Enabled.
        promo->Enabled = id != 1;
        settings->CrossPromo.push_back(promo);
    }
    manager.Init(settings);
    auto more = std::make_shared<Game::CrossPromoSettings>();
    more->CrossPromo.push_back(std::make_shared<Game::CrossPromo>(Game::CrossPromo{4, true, "d", "", "", ""}));
    manager.Init(more);  // behind those already queued
    std::vector<int> order;
    while (auto promo = manager.GetCrossPromos()) order.push_back(promo->Id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // Each call takes one promotion out of the queue, so after the loop there is nothing left to
    // offer again.
    EXPECT_EQ(manager.GetCrossPromos(), nullptr);
}

}  // namespace
