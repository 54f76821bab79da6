/*
 * Follows the game flow from authentication through loading to the lobby and the game, and checks
 * what each state asks of windows, ads, prompts, reminders and the backend. Launch wires the real
 * state machine and managers to recording fakes. A test prepares storage, calls Start, sets the
 * profile and server data, and then moves the machine with UpdateState or VisitLobby. The fakes
 * keep running lists, so RunVisits compares their lengths before and after a visit to learn what
 * that visit caused. The lobby's counters live in the launch and carry on from one series of
 * visits to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdsManager.h"
#include "app/AppConstants.h"
#include "app/states/FlowStates.h"
#include "app/states/StateMachineManager.h"
#include "app/states/StateMapper.h"
#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/GeneralGameSettings.h"
#include "backend/records/PlayerProfile.h"
#include "platform/device/DesktopNotificationsPlatform.h"
#include "platform/device/KeyStore.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/social/FakeSocialClients.h"
#include "services/notifications/NotificationsManager.h"
#include "services/prompts/PromptPresenter.h"
#include "services/small/RateUs.h"
#include "services/small/VersionCheck.h"
#include "storage/records/AuthType.h"
#include "storage/records/StorageKeys.h"
#include "tests/backend/BackendHarness.h"
#include "tests/services/NotificationsTestSupport.h"
#include "ui/screens/authentication/AuthenticationWindowData.h"
#include "ui/screens/game/GameWindowData.h"
#include "ui/screens/panels/CrossPromoPanelData.h"

namespace {

using namespace BackendTest;
using Game::AuthType;
using Game::StorageKeys;
using Game::WindowId;
using Game::States::StateMachineManager;
using Game::States::StateType;
using Platform::LocalDateTime;

// The default start time of a launch. The reminder dates expected below are counted from it.
const LocalDateTime kNow = LocalDateTime::FromCivil(2026, 12, 25, 6, 0, 0);

// Every call the game makes on its ads, in order.
class RecordingAds final : public Game::IAdsManager {
public:
    std::vector<std::string> calls;
    // Stays true whatever SetNeedToShowAds is told, so when a test sees no ads for a player who
    // removed them, that decision was made by the states and not by this fake.
    bool NeedToShowAds() const override { return true; }
    void SetNeedToShowAds(bool) override {}
    bool IsRewardedAvailable() override { return false; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override { calls.push_back("banner"); }
    void HideBanner() override { calls.push_back("hide-banner"); }
    void ShowInterstitial() override { calls.push_back("interstitial"); }
    // Neither callback is invoked, so a rewarded ad is written down but never finishes.
    void ShowRewardedAd(std::function<void()>, std::function<void()>) override { calls.push_back("rewarded"); }
    void ShowAppOpenAd() override {}
};

class CountingContentRoot final : public Game::IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const Game::SceneComponents& GetSceneComponents() const override { return components; }
    Game::DeviceType GetDeviceType() const override { return Game::DeviceType::Standard; }
    // One entry for each call, true when room for a banner was asked for, so the tests can check
    // the order as well as the values.
    void UpdateSafeArea(bool hasBanner) override { safeAreas.push_back(hasBanner); }
    Engine::Event<bool> focus, pause;
    Game::SceneComponents components;
    std::vector<bool> safeAreas;
};

// The desktop's timers, written down.
class RecordingReminders final : public Platform::IReminderService {
public:
    bool Available() override { return true; }
    // Reports success without setting a timer. The text joins time, title and body, and the
    // reminder test compares it word for word.
    bool Schedule(const std::string&, LocalDateTime when, const std::string& title, const std::string& body) override {
        log.push_back("schedule " + when.ToIsoString() + " " + title + " | " + body);
        return true;
    }
    void Cancel(const std::string& name) override { log.push_back("cancel " + name); }
    void CancelAll(const std::string&) override { log.push_back("cancel all"); }
    std::vector<std::string> log;
};

// One launch's game scene as far as the flow states need it: the real
// machine, authentication (over fake clients), notifications (over written-
// down timers), prompts, version check and rate-us, with fakes for the
// window manager, the ads and the backend client.
class Launch {
public:
    // Tests override single fields by name and keep the other defaults. Without reminders the
    // launch makes its own recorder, and without a notifications folder it uses the harness's
    // storage folder.
    struct Options {
        std::string installedVersion = "1.0.5";
        std::shared_ptr<RecordingReminders> reminders;
        std::string notificationsFolder;
        LocalDateTime now = kNow;
    };

    // Binds everything but starts nothing, so a test can still write to storage, such as a
    // remembered login, before Start.
    explicit Launch(Options options) {
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        for (const char* name : {"RateUsCanvas", "VersionCheckCanvas"}) {
            // Stands in for the real prompts and counts how often each is created. The function
            // holds a pointer to this launch, so the launch must stay where it is and has to clear
            // the catalogue before it goes away.
            Engine::AssetCatalog::RegisterTemplate(name, [this, name](Engine::Transform* parent) {
                ++prompts[name];
                return Engine::GameObject::Create(name, parent);
            });
        }
        // Set before the services are built, so they begin with the time this launch asked for.
        clock->SetLocal(options.now);
        auto& c = h.Container;
        storage = h.Storage;
        reminders = options.reminders ? options.reminders : std::make_shared<RecordingReminders>();
        h.Settings->DeviceId = "device-abc";
        c.BindInterfaces<NotificationsTest::FakeWallClock, Platform::IWallClock>(clock);
        c.BindInterfaces<CountingContentRoot, Game::IContentRoot>(contentRoot);
        c.BindInterfaces<RecordingAds, Game::IAdsManager>(ads);
        c.BindInterfaces<Platform::KeyStore, Platform::IKeyStore>(
            std::make_shared<Platform::KeyStore>(h.StorageFolder() + "/keys"));
        c.BindInterfaces<Platform::Social::FakeFacebookClient, Platform::Social::IFacebookClient>(facebook);
        c.BindInterfaces<Platform::Social::FakeAppleSignInClient, Platform::Social::IAppleSignInClient>(apple);
        c.BindInterfacesAndSelf<Game::Managers::AuthenticationManager>();
        // Local copies let the factory below hold its own shares of the clock and the reminders
        // instead of a pointer to the launch.
        auto wallClock = clock;
        auto service = reminders;
        // A folder passed in by the test outlives this launch, which lets the next launch find the
        // notifications that this one saved.
        const std::string folder = options.notificationsFolder.empty() ? h.StorageFolder() : options.notificationsFolder;
        c.BindInterfacesAndSelf<Game::NotificationsManager>(std::make_shared<Game::NotificationsManager>(
            clock, nullptr,
            [wallClock, service](const Platform::GameNotificationChannel& channel) {
                auto platform = std::make_shared<Platform::DesktopNotificationsPlatform>(wallClock, service);
                platform->DefaultChannelId = channel.Id;
                platform->RegisterChannel(channel);
                return platform;
            },
            folder));
        // The version check and the rate-us service share this one presenter with the container.
        auto presenter = std::make_shared<Game::PromptPresenter>();
        c.Bind<Game::PromptPresenter>(presenter);
        c.Bind<Game::VersionCheck>(
            std::make_shared<Game::VersionCheck>(presenter, nullptr, "market://q", options.installedVersion));
        c.Bind<Game::RateUs>(std::make_shared<Game::RateUs>(presenter, storage, nullptr, "market://q"));
        c.Bind<Game::Managers::LoaderManager>();
        c.Bind<Game::Managers::ServerRequestManager>();
        c.BindInterfacesAndSelf<Game::States::StateMapper>();
        c.BindInterfacesAndSelf<StateMachineManager, Game::States::IStateMachineManager>();
    }
    ~Launch() {
        // The services are disposed first, while the scene they worked on still exists. The
        // catalogue is cleared last, which drops the templates that point to this launch.
        h.Container.Dispose();
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
    }

    void Start() {
        h.Container.Start();
        // machine is null until this line, so Lobby and VisitLobby may be used only after Start.
        machine = h.Container.Resolve<StateMachineManager>();
    }
    void Seconds(double seconds) {
        // The small slack keeps rounding errors in the sum from adding a frame. 0.45 s gives 27
        // frames and 0.1 s gives 6.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) h.Frame();
    }
    Game::States::LobbyState& Lobby() {
        // The cast is unchecked and relies on the mapper returning a LobbyState for this type.
        return *static_cast<Game::States::LobbyState*>(machine->GetStateMapper().GetState(StateType::LobbyState));
    }
    // One lobby visit after a game (the first one straight from loading).
    void VisitLobby() {
        auto* flow = machine->StateMachine();
        // From the second visit on, the machine passes through the game first, so the lobby is
        // entered anew and the game state's own interstitial is included. The counter belongs to
        // the launch, so a second series of visits also begins with a game.
        if (visits > 0) flow->ChangeState(machine->GetStateMapper().GetState(StateType::GameState));
        flow->ChangeState(machine->GetStateMapper().GetState(StateType::LobbyState));
        ++visits;
    }
    int Opened(WindowId id) const {
        int n = 0;
        // Counts the windows opened during the whole launch, not those on screen now.
        for (const auto& w : h.Windows->Windows) n += w.Id == id;
        return n;
    }
    std::shared_ptr<Game::AuthenticationWindowData> AuthData() const {
        // Takes the first authentication window. The result is null when there is none or when it
        // carries data of another type.
        for (const auto& w : h.Windows->Windows)
            if (w.Id == WindowId::AuthenticationWindow)
                return std::dynamic_pointer_cast<Game::AuthenticationWindowData>(w.Data);
        return nullptr;
    }
    // Puts a new profile in the data holder, which is where the states find out about removed ads
    // and the daily reward.
    void Profile(bool removedAds, bool dailyReward) {
        auto profile = std::make_shared<Game::PlayerProfile>();
        profile->RemovedAds = removedAds;
        profile->HaveDailyReward = dailyReward;
        h.Holder->SetData(profile);
    }
    // Compared with installedVersion: "1.0.5" matches the default, while "1.0.6" makes the app
    // outdated.
    void ServerVersion(const std::string& version) {
        auto settings = std::make_shared<Game::GeneralGameSettings>();
        settings->AvailableVersion = version;
        h.Holder->SetData(settings);
    }

    // Declared first, so the harness is built before the other members and destroyed after them.
    Harness h;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage;
    std::shared_ptr<NotificationsTest::FakeWallClock> clock = std::make_shared<NotificationsTest::FakeWallClock>();
    std::shared_ptr<CountingContentRoot> contentRoot = std::make_shared<CountingContentRoot>();
    std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
    std::shared_ptr<Platform::Social::FakeFacebookClient> facebook = std::make_shared<Platform::Social::FakeFacebookClient>();
    std::shared_ptr<Platform::Social::FakeAppleSignInClient> apple =
        std::make_shared<Platform::Social::FakeAppleSignInClient>();
    std::shared_ptr<RecordingReminders> reminders;
    std::shared_ptr<StateMachineManager> machine;
    // Reading a name that was never shown adds it with 0, so tests can compare counts without
    // checking for the key.
    std::map<std::string, int> prompts;
    int visits = 0;

};

TEST(AuthStateTest, AFirstLaunchShowsTheLoginButtonsAndStartsNoLogin) {
    Launch launch({});
    launch.Start();
    EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "AuthState");
    ASSERT_NE(launch.AuthData(), nullptr);
    EXPECT_TRUE(launch.AuthData()->ShowButtons);
    // Far longer than the half second after which a stored login begins, so a login that was
    // merely delayed would show up here.
    launch.Seconds(3);
    EXPECT_TRUE(launch.h.Client->Calls.empty());
    EXPECT_EQ(launch.facebook->InitCalls + launch.facebook->LoginCalls, 0);
    EXPECT_EQ(launch.apple->LoginCalls, 0);
    EXPECT_TRUE(launch.h.Log.Contains("Enter AuthState"));
}

TEST(AuthStateTest, AStoredWayLogsInHalfASecondAfterTheWindowWithoutButtons) {
    struct Case {
        AuthType stored;
        const char* started;  // which login began, or "" for none
    };
    // Google can be stored as well, but no login begins for it. Its row expects the empty answer
    // all the way through.
    for (const Case& c : {Case{AuthType::Guest, "guest"}, Case{AuthType::Facebook, "facebook"},
                          Case{AuthType::Apple, "apple"}, Case{AuthType::Google, ""}}) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        Launch launch({});
        launch.h.Storage->Set(StorageKeys::kAuthType, c.stored);
        launch.Start();
        ASSERT_NE(launch.AuthData(), nullptr);
        EXPECT_FALSE(launch.AuthData()->ShowButtons);
        // Names the login that has begun, judging by the calls the fakes received. The guest login
        // is recognised by its backend call, the other two by their own clients.
        auto started = [&]() -> std::string {
            if (!launch.h.Client->Calls.empty() && launch.h.Client->Calls[0].Name == "LoginWithDeviceId") return "guest";
            if (launch.facebook->InitCalls + launch.facebook->LoginCalls > 0) return "facebook";
            if (launch.apple->LoginCalls > 0) return "apple";
            return "";
        };
        // 27 frames, just short of the half second. The next 6 bring the total to 33 frames or
        // 0.55 s, just past it, so the delay is fixed from both sides.
        launch.Seconds(0.45);
        EXPECT_EQ(started(), "");
        launch.Seconds(0.1);
        EXPECT_EQ(started(), c.started);
        // More time must not start another kind of login. No answer is given to the one in
        // progress, so the machine remains in AuthState.
        launch.Seconds(2);
        EXPECT_EQ(started(), c.started);
        EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "AuthState");
    }
}

TEST(AuthStateTest, LeavingBeforeTheDelayCancelsTheStoredLogin) {
    Launch launch({});
    launch.h.Storage->Set(StorageKeys::kAuthType, AuthType::Guest);
    launch.Start();
    // Moves on at once, before any frame has run, so the delayed login is still waiting when its
    // state is left.
    launch.machine->UpdateState();  // a login elsewhere finished first
    EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "LoadingState");
    // Twice the delay, enough for a login that was not cancelled to reach the client.
    launch.Seconds(1);
    for (const auto& call : launch.h.Client->Calls) EXPECT_NE(call.Name, "LoginWithDeviceId");
    EXPECT_EQ(launch.h.Client->Names(), (std::vector<std::string>{"GetAccountInfo"}));  // loading's own
}

TEST(AuthStateTest, EveryLaunchSchedulesBothRemindersAfreshThreeAndFiveDaysAhead) {
    // Declared outside both launches, so the folder with the saved notifications is still there
    // for the second.
    TestSupport::TempDir shared;
    auto reminders = std::make_shared<RecordingReminders>();
    {
        // The inner block ends the first launch completely before the second is built, as closing
        // and reopening the app would.
        Launch first({.reminders = reminders, .notificationsFolder = shared.Path()});
        first.Start();
        auto* notifications = first.h.Container.Resolve<Game::NotificationsManager>().get();
        ASSERT_EQ(notifications->PendingNotifications().size(), 2u);
        // Three and five days after 25 December at 06:00 are the 28th and the 30th at the same
        // hour. Older timers are cancelled before the new ones are set.
        EXPECT_EQ(reminders->log, (std::vector<std::string>{
                                      "cancel all",
                                      "schedule 2026-12-28T06:00:00 How about playing? | Leave all your worries "
                                      "behind and relax a little.",
                                      "schedule 2026-12-30T06:00:00 We missed you. | You haven't played in a long "
                                      "time. Maybe now is the time?",
                                  }));
    }
    reminders->log.clear();
    Launch next({.reminders = reminders, .notificationsFolder = shared.Path(),
                 .now = LocalDateTime::FromCivil(2026, 12, 26, 21, 30, 0)});
    next.Start();
    ASSERT_GE(reminders->log.size(), 3u);
    EXPECT_EQ(reminders->log.front(), "cancel all");
    // The last two entries are the new reminders, and what is logged between them and the first
    // entry is left open. The 29 characters are "schedule " with 9, the time with 19 and a space.
    // From 26 December at 21:30 the dates are the 29th and the 31st.
    EXPECT_EQ(reminders->log[reminders->log.size() - 2].substr(0, 29), "schedule 2026-12-29T21:30:00 ");
    EXPECT_EQ(reminders->log.back().substr(0, 29), "schedule 2026-12-31T21:30:00 ");
    // Two and not four: the reminders saved by the first launch are replaced, not added to.
    EXPECT_EQ(next.h.Container.Resolve<Game::NotificationsManager>()->PendingNotifications().size(), 2u);
}

// What one lobby visit asked for.
struct Visit {
    int interstitials = 0;
    bool banner = false;
    bool daily = false;
    bool rateUs = false;
    std::string promo;  // the promoted banner shown, if any
};

// Notes the length of each record before a visit and looks only at what was added after it. Every
// count therefore belongs to one visit, including the pass through the game that leads back to the
// lobby.
std::vector<Visit> RunVisits(Launch& launch, int count) {
    std::vector<Visit> visits;
    for (int i = 0; i < count; ++i) {
        const auto ads = launch.ads->calls.size();
        const auto daily = launch.Opened(WindowId::DailyRewardWindow);
        const auto rate = launch.prompts["RateUsCanvas"];
        const auto panels = launch.h.Windows->Panels.size();
        launch.VisitLobby();
        Visit v;
        for (auto k = ads; k < launch.ads->calls.size(); ++k) {
            v.interstitials += launch.ads->calls[k] == "interstitial";
            v.banner = v.banner || launch.ads->calls[k] == "banner";
        }
        v.daily = launch.Opened(WindowId::DailyRewardWindow) > daily;
        v.rateUs = launch.prompts["RateUsCanvas"] > rate;
        for (auto k = panels; k < launch.h.Windows->Panels.size(); ++k) {
            const auto& p = launch.h.Windows->Panels[k];
            if (p.Id == WindowId::CrossPromoPanel)
                v.promo = std::static_pointer_cast<Game::CrossPromoPanelData>(p.Data)->BannerName;
        }
        visits.push_back(v);
    }
    return visits;
}

void ThreePromotions(Launch& launch) {
    auto settings = std::make_shared<Game::CrossPromoSettings>();
    for (int i = 1; i <= 3; ++i) {
        auto promo = std::make_shared<Game::CrossPromo>();
        promo->Id = i;
        // The first promotion is disabled, so the first one a player can see is promo2.
        promo->Enabled = i != 1;
        promo->BannerName = "promo" + std::to_string(i);
        promo->StoreLinkAndroid = "https://store.example/" + std::to_string(i);
        settings->CrossPromo.push_back(promo);
    }
    launch.h.CrossPromos->Init(settings);
}

// Each feature has its own rhythm: the lobby's interstitial comes on every second visit, the
// rate-us prompt on every fourth, and the banner and the daily reward on the first alone. Removing
// ads silences the interstitials and the banner and leaves the rest as it was.
TEST(LobbyStateTest, TwelveVisitsFollowTheirRhythm) {
    for (bool removedAds : {false, true}) {
        SCOPED_TRACE(removedAds ? "ads removed" : "with ads");
        Launch launch({});
        launch.Start();
        // Profile, server version and promotions are in place before the machine moves on, so the
        // first lobby visit already finds them.
        launch.Profile(removedAds, true);
        launch.ServerVersion("1.0.5");
        ThreePromotions(launch);
        launch.machine->UpdateState();  // a login: loading
        const std::vector<Visit> visits = RunVisits(launch, 12);
        ASSERT_EQ(visits.size(), 12u);
        for (int i = 0; i < 12; ++i) {
            const int visit = i + 1;
            SCOPED_TRACE(visit);
            const Visit& v = visits[static_cast<std::size_t>(i)];
            // Visits after the first come back from a game, whose entry asks for one too.
            const int fromGame = visit > 1 ? 1 : 0;
            // Visit 4 expects 1 from the game and 1 from the lobby, so 2; visit 5 expects just the
            // game's 1; visit 1 has no game before it and expects 0.
            const int fromLobby = visit % 2 == 0 ? 1 : 0;
            EXPECT_EQ(v.interstitials, removedAds ? 0 : fromGame + fromLobby);
            EXPECT_EQ(v.banner, !removedAds && visit == 1);
            EXPECT_EQ(v.daily, visit == 1);
            EXPECT_EQ(v.rateUs, visit % 4 == 0);
            // The promotions that appear are three visits apart. Visit 3 shows none, which fits
            // the disabled promo1 using up that turn, and by visit 12 the list is empty, as the
            // count at the end confirms.
            const char* promo = visit == 6 ? "promo2" : visit == 9 ? "promo3" : "";
            EXPECT_EQ(v.promo, promo);
        }
        EXPECT_EQ(launch.Opened(WindowId::LobbyWindow), 12);
        EXPECT_EQ(launch.contentRoot->safeAreas,
                  (removedAds ? std::vector<bool>{false} : std::vector<bool>{false, true}));  // loading's, then the banner's
        // The counters start again when their turn comes, and 12 is a multiple of 2, 3 and 4, so
        // all three end at 0.
        EXPECT_EQ(launch.Lobby().AdsCount(), 0);
        EXPECT_EQ(launch.Lobby().LikeUsCount(), 0);
        EXPECT_EQ(launch.Lobby().CrossPromoCount(), 0);
        EXPECT_EQ(launch.h.CrossPromos->Count(), 0u);
    }
}

TEST(LobbyStateTest, TheRateUsPromptStopsOnceThePlayerAccepted) {
    Launch launch({});
    launch.Start();
    launch.Profile(false, false);
    launch.machine->UpdateState();
    auto visits = RunVisits(launch, 4);
    ASSERT_TRUE(visits[3].rateUs);
    // Written after the prompt has been seen once, so the silence that follows is due to this
    // value and not to a prompt that never worked.
    launch.storage->Set<int>(Game::AppConstants::kLikeUsWasShowed, 1);  // what accepting stores
    // Visits 5 to 12, which include two turns, 8 and 12, on which the prompt would otherwise
    // appear.
    visits = RunVisits(launch, 8);
    for (const Visit& v : visits) EXPECT_FALSE(v.rateUs);
    // The counter went back to 0 with the prompt on visit 4. It still counts afterwards, but
    // without a prompt nothing resets it, so eight visits leave 8.
    EXPECT_EQ(launch.Lobby().LikeUsCount(), 8);
}

TEST(LobbyStateTest, AnOutdatedAppShowsOnlyTheUpdatePromptAndCountsNothing) {
    Launch launch({});
    launch.Start();
    launch.Profile(false, true);
    // The server offers 1.0.6 while 1.0.5 is installed, and that alone turns the lobby's other
    // offers off. The profile would allow a daily reward and ads.
    launch.ServerVersion("1.0.6");
    ThreePromotions(launch);
    launch.machine->UpdateState();
    const auto visits = RunVisits(launch, 6);
    for (std::size_t i = 0; i < visits.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(visits[i].interstitials, i == 0 ? 0 : 1);  // the game state's own
        EXPECT_FALSE(visits[i].banner);
        EXPECT_FALSE(visits[i].daily);
        EXPECT_FALSE(visits[i].rateUs);
        EXPECT_EQ(visits[i].promo, "");
    }
    // The update prompt returns on each of the six visits, and the lobby window still opens
    // beneath it every time.
    EXPECT_EQ(launch.prompts["VersionCheckCanvas"], 6);
    EXPECT_EQ(launch.Opened(WindowId::LobbyWindow), 6);
    EXPECT_EQ(launch.Lobby().AdsCount(), 0);
    EXPECT_EQ(launch.Lobby().LikeUsCount(), 0);
    EXPECT_EQ(launch.Lobby().CrossPromoCount(), 0);
    EXPECT_FALSE(launch.Lobby().BannerIsShowed());
    EXPECT_FALSE(launch.Lobby().DailyIsShowed());
    // The promotions are untouched too, so none of them is lost while the app is outdated.
    EXPECT_EQ(launch.h.CrossPromos->Count(), 3u);
}

TEST(GameStateTest, TheGameOpensWithTheLobbysDataAfterAnInterstitial) {
    for (bool removedAds : {false, true}) {
        Launch launch({});
        launch.Start();
        launch.Profile(removedAds, false);
        auto data = std::make_shared<PixelArtCore::GameData>();
        launch.h.Holder->SetData(data);
        launch.machine->UpdateState();
        launch.VisitLobby();
        // Drops what the lobby visit itself asked for, so the list compared below holds the calls
        // of entering the game alone.
        launch.ads->calls.clear();
        launch.machine->StateMachine()->UpdateState();  // the lobby's RunGameState
        EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "GameState");
        EXPECT_EQ(launch.ads->calls, (removedAds ? std::vector<std::string>{} : std::vector<std::string>{"interstitial"}));
        ASSERT_FALSE(launch.h.Windows->Windows.empty());
        const auto& opened = launch.h.Windows->Windows.back();
        EXPECT_EQ(opened.Id, WindowId::GameWindow);
        auto windowData = std::dynamic_pointer_cast<Game::GameWindowData>(opened.Data);
        ASSERT_NE(windowData, nullptr);
        // Compares pointers: the window must receive the very object from the data holder, not an
        // equal copy.
        EXPECT_EQ(windowData->GameData, data);
    }
}

TEST(StartupTriggersTest, ALoginAndTheLastStartupResultEachAdvanceOnce) {
    Launch launch({});
    launch.Start();
    int changes = 0;
    // Subscribed after Start, so entering AuthState is not counted and the first change is the one
    // caused by the login.
    auto counting = launch.machine->EventOnStateChanged().Subscribe([&] { ++changes; });
    auto auth = launch.h.Container.Resolve<Game::Managers::AuthenticationManager>();
    auth->GuestAuthenticate();
    // The login has been sent but not answered until here, so the answer is what moves the machine
    // on to loading.
    launch.h.Client->AnswerNext("LoginWithDeviceId");
    EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "LoadingState");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(launch.Opened(WindowId::LoadingWindow), 1);
    EXPECT_EQ(launch.h.Client->Names().back(), "GetAccountInfo");  // the start-up chain began
    // Raised by hand in place of answering the whole chain of start-up requests. It must move the
    // machine exactly one state further.
    launch.h.Container.Resolve<Game::Managers::ServerRequestManager>()->EventMainDataReceived.Invoke();
    EXPECT_STREQ(launch.machine->StateMachine()->CurrentStateName(), "LobbyState");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(launch.contentRoot->safeAreas.front(), false);  // leaving loading: no banner yet
    // changes is declared after launch and so is destroyed before it. Ending the subscription here
    // keeps the launch's shutdown from calling a handler that refers to a variable already gone.
    counting->Dispose();
}

}  // namespace
