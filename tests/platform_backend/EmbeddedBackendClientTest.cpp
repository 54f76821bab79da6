/*
 * Drives an EmbeddedBackendClient over an in-process BackendService and checks when, in what order
 * and to whom answers are delivered. A call raises a RequestSent event at once, while its
 * callbacks and the ResultArrived event wait for a later drain of the main-thread dispatcher. The
 * tests therefore send calls, run Settle, and only then read results. The fixture supplies a clock
 * the tests can move and a list of all events the hook has reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/backend/EmbeddedBackendClient.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/platform_backend/BackendTestSupport.h"

namespace {

using namespace Platform::Backend;
using Engine::MainThreadDispatcher;

// Builds a new service, client and event list for each test. The subscription and the clock both
// capture the fixture, so they must not be used once it is gone, which is why TearDown takes
// things apart in a fixed order.
class EmbeddedBackendClientTest : public ::testing::Test, protected BackendTest::BackendFixture {
protected:
    void SetUp() override {
        MainThreadDispatcher::BindToCurrentThread();
        // Removes work left in the shared queue before this test's client starts to post its own.
        MainThreadDispatcher::Drain();
        _service = std::shared_ptr<BackendService>(Open());
        EmbeddedBackendSettings settings;
        settings.Delay = std::chrono::milliseconds(1);
        // Reads _day at each call rather than copying it, so a test can move the date by changing
        // the field while the client lives on.
        settings.Clock = [this] { return BackendTest::OnDay(_day); };
        _client = std::make_unique<EmbeddedBackendClient>(_service, settings);
        _hook = _client->EventCallProcessed.Subscribe([this](const BackendCallEvent& e) { _events.push_back(e); });
    }
    // The hook goes first so that nothing is added to _events any more, then the client, and the
    // last drain empties the queue for the next test. One test has already done the first two
    // steps itself, so both must bear being repeated.
    void TearDown() override {
        _hook->Dispose();
        _client.reset();
        MainThreadDispatcher::Drain();
    }

    // Runs frames (dispatcher drains) until every call has been answered.
    bool Settle() {
        // A limit in real time, so a lost answer gives a failed assertion instead of a test that
        // hangs.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // With nothing pending this returns true at once, without draining.
        while (_client->PendingCount() > 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            MainThreadDispatcher::Drain();
        }
        return true;
    }
    void LogIn() {
        bool done = false;
        _client->LoginWithDeviceId({"title", "device-1", "m", "os", true}, [&](const LoginResult&) { done = true; }, nullptr);
        // An ASSERT in a helper leaves only the helper; the calling test carries on, though it is
        // marked as failed.
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(done);
        // Drops the login's own events, so tests can count from zero. Six later calls then give
        // exactly six arrivals.
        _events.clear();
    }
    // The pointers lead into _events and become invalid when it grows or is cleared, so call this
    // after Settle and send nothing more while using the list.
    std::vector<const BackendCallEvent*> Arrived() const {
        std::vector<const BackendCallEvent*> list;
        for (const auto& e : _events)
            if (e.Type == BackendCallEvent::Kind::ResultArrived) list.push_back(&e);
        return list;
    }

    // The day the injected clock reports. Raising it by one is how a test reaches the next
    // calendar day.
    std::int64_t _day = 500;
    std::shared_ptr<BackendService> _service;
    std::unique_ptr<EmbeddedBackendClient> _client;
    std::vector<BackendCallEvent> _events;
    Engine::DisposablePtr _hook;
    TestSupport::LogCapture _log;
};

TEST_F(EmbeddedBackendClientTest, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    bool answered = false;
    _client->LoginWithDeviceId({"title", "device-1", "m", "os", true}, [&](const LoginResult& r) {
        EXPECT_TRUE(r.NewlyCreated);
        answered = true;
    }, nullptr);
    EXPECT_FALSE(answered);
    // The worker is done long before this, yet nothing runs until the main thread drains.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered);
    // Only the sending has been reported, although the work has had 50 ms to finish. This event
    // carries no result.
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].Type, BackendCallEvent::Kind::RequestSent);
    EXPECT_EQ(_events[0].Result, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(_client->IsLoggedIn());
}

TEST_F(EmbeddedBackendClientTest, TheHookReportsEveryResultByItsTypeInCallOrder) {
    LogIn();
    // None of these calls has callbacks, so the hook alone has to show their results.
    _client->GetAccountInfo({}, nullptr, nullptr);
    _client->GetTitleData({}, nullptr, nullptr);
    _client->GetUserData({}, nullptr, nullptr);
    _client->GetPlayerStatistics({}, nullptr, nullptr);
    _client->GetUserInventory({}, nullptr, nullptr);
    _client->ExecuteFunction({"UseHintHandler", nullptr, true}, nullptr, nullptr);
    ASSERT_TRUE(Settle());

    auto arrived = Arrived();
    ASSERT_EQ(arrived.size(), 6u);
    // Holds pointers because type_info objects cannot be copied into a vector.
    const std::vector<const std::type_info*> types = {&typeid(GetAccountInfoResult), &typeid(GetTitleDataResult),
                                                      &typeid(GetUserDataResult),    &typeid(GetPlayerStatisticsResult),
                                                      &typeid(GetUserInventoryResult), &typeid(ExecuteFunctionResult)};
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Has to come before the typeid below, which throws when it is given a dereferenced null
        // pointer to a polymorphic type.
        ASSERT_NE(arrived[i]->Result, nullptr);
        EXPECT_EQ(typeid(*arrived[i]->Result), *types[i]) << i;
    }
    auto inventory = std::dynamic_pointer_cast<const GetUserInventoryResult>(arrived[4]->Result);
    EXPECT_EQ(inventory->VirtualCurrency.at("HN"), 3);  // read before the hint was used
    auto function = std::dynamic_pointer_cast<const ExecuteFunctionResult>(arrived[5]->Result);
    // The hint count was 3 in the inventory read just before, and using one hint leaves 2.
    EXPECT_EQ(function->FunctionResult["HN"], 2);
}

TEST_F(EmbeddedBackendClientTest, AnErrorGoesToItsCallbackOrElseToTheHook) {
    // Before any login every call but a login is refused.
    BackendError seen;
    _client->GetAccountInfo({}, nullptr, [&](const BackendError& e) { seen = e; });
    // Without an error callback the failure has nowhere else to go, so the hook receives it as the
    // event's Result.
    _client->GetTitleData({}, nullptr, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(seen.Error, BackendErrorCode::NotAuthenticated);
    EXPECT_EQ(seen.HttpCode, 401);

    auto arrived = Arrived();
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0]->Result, nullptr);  // the caller handled its error
    auto error = std::dynamic_pointer_cast<const BackendError>(arrived[1]->Result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->ErrorName(), "NotAuthenticated");
    EXPECT_EQ(error->HttpStatus, "Unauthorized");
}

TEST_F(EmbeddedBackendClientTest, NamedCallsFailAsTheSettingSays) {
    LogIn();
    // Failures are looked up by call name, so the GetAccountInfo call sent alongside must still
    // succeed.
    _client->SetFailure("GetTitleData", BackendError::Make(BackendErrorCode::ServiceUnavailable, "down"));
    bool titleResult = false, accountResult = false;
    BackendError titleError;
    _client->GetTitleData({}, [&](const GetTitleDataResult&) { titleResult = true; },
                          [&](const BackendError& e) { titleError = e; });
    _client->GetAccountInfo({}, [&](const GetAccountInfoResult&) { accountResult = true; }, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(titleResult);
    EXPECT_EQ(titleError.ErrorName(), "ServiceUnavailable");
    EXPECT_EQ(titleError.ErrorMessage, "down");
    EXPECT_EQ(titleError.HttpCode, 503);
    EXPECT_TRUE(accountResult);

    _client->ClearFailures();
    // The flag is still false from the failed call, so it can turn true only through this one.
    _client->GetTitleData({}, [&](const GetTitleDataResult&) { titleResult = true; }, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(titleResult);

    // One server function alone.
    _client->SetFailure("ExecuteFunction:UseBombHandler", BackendError::Make(BackendErrorCode::InvalidParams, "no"));
    std::vector<std::string> outcomes;
    for (const char* function : {"UseBombHandler", "UseHintHandler"}) {
        // The lambdas copy the function name because they run during Settle, after the loop
        // variable is gone. The outcomes list is captured by reference and outlives them.
        _client->ExecuteFunction({function, nullptr, true},
                                 [&, function](const ExecuteFunctionResult&) { outcomes.push_back(std::string(function) + " ran"); },
                                 [&, function](const BackendError& e) { outcomes.push_back(std::string(function) + " " + e.ErrorName()); });
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"UseBombHandler InvalidParams", "UseHintHandler ran"}));
}

TEST_F(EmbeddedBackendClientTest, FailuresAreReadFromTheirSettingText) {
    // One setting text with what parsing must give: whether it is accepted, how many entries it
    // yields, and the exact error text, which stays empty on success.
    struct Case {
        const char* text;
        bool ok;
        std::size_t count;
        const char* error;
    };
    // Entries are separated by commas, and each is a call name with an optional =code. In the
    // first case LoginWithDeviceId has no code and becomes ServiceUnavailable. A part after a
    // colon is accepted for ExecuteFunction and refused for GetTitleData, and it may not be empty.
    for (const Case& c : {Case{"GetTitleData=AccountNotFound, LoginWithDeviceId", true, 2, ""},
                          Case{"ExecuteFunction:UseBombHandler=InvalidParams", true, 1, ""},
                          Case{"GetTitleData:Categories", false, 0, "unknown backend call \"GetTitleData:Categories\""},
                          Case{"ExecuteFunction:", false, 0, "unknown backend call \"ExecuteFunction:\""},
                          Case{"", true, 0, ""},
                          Case{"GetTitle", false, 0, "unknown backend call \"GetTitle\""},
                          Case{"GetTitleData=Oops", false, 0, "unknown error code \"Oops\""}}) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto failures = EmbeddedBackendSettings::ParseFailures(c.text, error);
        ASSERT_EQ(failures.has_value(), c.ok);
        EXPECT_EQ(error, c.error);
        // Refused texts have no map to look into; their error text has been checked by now.
        if (!failures) continue;
        EXPECT_EQ(failures->size(), c.count);
        // Only the first case has two entries, so the count is enough to pick it out.
        if (c.count == 2) {
            EXPECT_EQ(failures->at("GetTitleData").Error, BackendErrorCode::AccountNotFound);
            EXPECT_EQ(failures->at("LoginWithDeviceId").Error, BackendErrorCode::ServiceUnavailable);
        }
    }
}

TEST_F(EmbeddedBackendClientTest, AnswersWaitForTheDelayAndCarryTheClocksDay) {
    _client->SetDelay(std::chrono::milliseconds(60));
    auto start = std::chrono::steady_clock::now();
    bool answered = false;
    _client->LoginWithDeviceId({"title", "device-1", "m", "os", true}, [&](const LoginResult&) { answered = true; }, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(answered);
    // Only a lower bound is checked, since an upper one would depend on how busy the machine is.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));

    // The day after (by the injected clock) the reward waits on day 2 once day 1 is claimed.
    _client->SetDelay(std::chrono::milliseconds(0));
    _client->ExecuteFunction({"ClaimDailyRewardHandler", {{"ForAds", false}}, true}, nullptr, nullptr);
    ASSERT_TRUE(Settle());
    // Moves the clock from day 500 to 501, so the next login falls on the day after the claim.
    _day += 1;
    _client->LoginWithDeviceId({"title", "device-1", "m", "os", false}, nullptr, nullptr);
    // User data values are text, so the streak is compared as "2" and not as a number.
    std::string days;
    _client->GetUserData({}, [&](const GetUserDataResult& r) { days = r.Data.at("days_in_row").Value; }, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(days, "2");
}

TEST_F(EmbeddedBackendClientTest, AnswersPendingWhenTheClientGoesAwayAreDropped) {
    _client->SetDelay(std::chrono::milliseconds(20));
    bool answered = false;
    _client->LoginWithDeviceId({"title", "device-1", "m", "os", true}, [&](const LoginResult&) { answered = true; }, nullptr);
    _hook->Dispose();
    // Destroys the client while its answer is still held back by the 20 ms delay.
    _client.reset();
    // Waits 40 ms, past the moment the answer was due, so the drain below would deliver it if it
    // had survived.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    MainThreadDispatcher::Drain();
    EXPECT_FALSE(answered);
}

}  // namespace
