/*
 * Runs the path from a guest login to a loaded profile on the embedded backend instead of the
 * recording fake, then spends a bomb, claims the daily reward and forces an error. The fixture
 * prepares environment variables, a data folder and a catalogue, binds the real services, starts
 * the container and resolves the managers, in that order. Replies need frames to come through, so
 * the test steps the harness until flags set in callbacks turn true.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "backend/BackendInstaller.h"
#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PlayerProfile.h"
#include "platform/backend/BackendService.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/EmbeddedBackendClient.h"
#include "tests/backend/BackendHarness.h"

namespace {

using namespace BackendTest;
using Game::CloudScriptFunction;

// The whole backend layer on the embedded backend, bound as the game binds it:
// a guest login, the start-up chain, server functions and an error.
class BackendFlowTest : public ::testing::Test {
protected:
    // The environment and the data come before the bindings, so that whatever reads them during
    // binding or start finds the temporary values.
    void SetUp() override {
        // The key store keeps its key in the config folder: a temporary one here.
        _oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ::setenv("XDG_CONFIG_HOME", (_h.StorageFolder() + "/config").c_str(), 1);
        ::unsetenv(EmbeddedBackendSettings::kFailVariable);
        ::setenv(EmbeddedBackendSettings::kDelayVariable, "2", 1);
        std::string data = _h.StorageFolder() + "/data";
        std::filesystem::create_directories(data);
        {
            // The catalogue the new account's starter patterns come from.
            BackendService service(EmbeddedBackend::SettingsFor(data));
            // Category 1 lists three items and category 2 lists two. The test later expects 5, 6,
            // 20 and 21 as owned, so item 7 shows that a new account does not get the whole
            // catalogue. The inner scope ends this service before the client is bound to the same
            // folder.
            ASSERT_TRUE(service.SetTitleData("Categories", R"({"CategoryData":[{"Id":1,"OrderId":2,"Items":[5,6,7]},
                                                            {"Id":2,"OrderId":1,"Items":[20,21]}]})").Ok());
        }
        // The clock callback always returns the start of day 20000, so the daily reward cannot
        // cross into another day while the test runs.
        auto client = Game::Backend::BackendInstaller::BindPlatform(
            _h.Container, {data, [] { return CallTime::FromSeconds(20000 * 86400, 20000 * 86400); }, "flow-device"});
        // The concrete type is needed for SetFailure and PendingCount. The cast gives null for any
        // other client, which the test checks first.
        _client = std::dynamic_pointer_cast<EmbeddedBackendClient>(client);
        Game::Backend::BackendInstaller::BindServices(_h.Container);
        _h.Container.Bind<Game::Managers::LoaderManager>();
        _h.Container.Bind<Game::Managers::ServerRequestManager>();
        _h.Container.Start();
        _auth = _h.Container.Resolve<Game::Managers::AuthenticationManager>();
        _requests = _h.Container.Resolve<Game::Managers::ServerRequestManager>();
    }
    // SetUp notes an unset variable as an empty string, so an empty value means removing it again.
    void TearDown() override {
        if (_oldConfig.empty()) ::unsetenv("XDG_CONFIG_HOME");
        else ::setenv("XDG_CONFIG_HOME", _oldConfig.c_str(), 1);
        ::unsetenv(EmbeddedBackendSettings::kDelayVariable);
    }
    // Frames of 1/60 s game time until `done`, at most `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 15) {
        // The condition is checked before the first frame, so one that already holds costs no
        // time. Each pass sleeps about 1 ms but moves game time by 1/60 s, so game timers run
        // faster than real time. A false result means the limit was reached.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _h.Frame();
        }
        return true;
    }
    std::shared_ptr<Game::PlayerProfile> Profile() { return _h.Holder->GetData<Game::PlayerProfile>(); }

    // False leaves the fake client and its settings unbound, which makes room for those of the
    // installer.
    Harness _h{false};
    std::string _oldConfig;
    std::shared_ptr<EmbeddedBackendClient> _client;
    std::shared_ptr<Game::Managers::AuthenticationManager> _auth;
    std::shared_ptr<Game::Managers::ServerRequestManager> _requests;
};

TEST_F(BackendFlowTest, AGuestReachesItsProfileThroughTheStartUpChain) {
    ASSERT_NE(_client, nullptr);
    // Declared before the subscriptions, so the flags outlive the callbacks that write to them.
    bool loggedIn = false, received = false;
    Engine::CompositeDisposable subscriptions;
    subscriptions += _auth->EventAuthenticateComplete.Subscribe([&] { loggedIn = true; });
    subscriptions += _requests->EventMainDataReceived.Subscribe([&] { received = true; });

    _auth->GuestAuthenticate();
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    _requests->ScheduleGettingData();
    ASSERT_TRUE(RunUntil([&] { return received; }));

    auto state = _h.State();
    EXPECT_EQ(state["auth"], "Guest");
    EXPECT_FLOAT_EQ(state["loading"].get<float>(), 1.0f);
    const auto& profile = state["profile"];
    EXPECT_EQ(profile["userId"].get<std::string>().size(), 16u);
    EXPECT_EQ(profile["bombs"], 3);
    EXPECT_EQ(profile["hints"], 3);
    EXPECT_EQ(profile["owned"], nlohmann::json::parse("[5,6,20,21]"));
    EXPECT_EQ(profile["removedAds"], false);
    EXPECT_EQ(profile["haveDailyReward"], true);
    EXPECT_EQ(profile["daysInRow"], 1);
    EXPECT_TRUE(_h.Windows->Panels.empty());

    // The daily claim, then the refresh the daily reward window asks for.
    bool claimed = false;
    // No callbacks are passed here; the effect shows up later as one bomb less.
    _requests->CallExecuteCloudFunction(CloudScriptFunction::UseBombHandler);
    _requests->CallExecuteCloudFunction(CloudScriptFunction::ClaimDailyRewardHandler,
                                        [&](const ExecuteFunctionResult& r) {
                                            EXPECT_FALSE(r.Error.has_value());
                                            claimed = true;
                                            _requests->GetUserData();
                                            _requests->GetUserInventory();
                                        },
                                        {{"ForAds", true}});
    // The claim flag alone is not enough: its callback sends two more requests, and the profile is
    // up to date once those have been answered as well.
    ASSERT_TRUE(RunUntil([&] { return claimed && _client->PendingCount() == 0; }));
    // One more frame lets through any work the last replies left for the main thread.
    _h.Frame();
    // Three to start with, one used, two from the claim: 4 bombs. Hints go from 3 to 5, since none
    // was used.
    EXPECT_EQ(Profile()->BombsAmount, 3 - 1 + 2);
    EXPECT_EQ(Profile()->HintAmount, 3 + 2);
    EXPECT_FALSE(Profile()->HaveDailyReward);
    EXPECT_EQ(Profile()->DaysInRow, 1);

    // A call set to fail reaches the player as the red panel.
    _client->SetFailure("GetUserInventory", BackendError::Make(BackendErrorCode::ServiceUnavailable, "Try later"));
    // Sent without an error handler of its own, so the failure has to surface as a panel.
    _requests->GetUserInventory();
    ASSERT_TRUE(RunUntil([&] { return !_h.Windows->Panels.empty(); }));
    auto panel = std::dynamic_pointer_cast<Game::NotificationPanelData>(_h.Windows->Panels[0].Data);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->NotificationText, "Error - ServiceUnavailable, Try later, http code - 503, http status Service Unavailable");
}

}  // namespace
