/*
 * Plays the daily reward window as a player would, against a fake backend client, scripted ads, a
 * wall clock set by hand and a reminder service that only records. The fixture binds these fakes
 * into the container, stores a profile in the data holder, opens the window and taps its buttons
 * by screen position. A backend call stays unanswered until the test calls AnswerNext, so the
 * state can be checked both before and after the answer. One plain test needs none of this and
 * checks only how the model is filled from a profile and a reward table.
 */
#include <gtest/gtest.h>

#include "ads/IAdsManager.h"
#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/DailyRewardSettings.h"
#include "backend/records/PlayerProfile.h"
#include "platform/device/DesktopNotificationsPlatform.h"
#include "platform/device/DesktopReminderService.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/widgets/Button.h"
#include "services/notifications/NotificationsManager.h"
#include "storage/DataHolderManager.h"
#include "tests/backend/BackendHarness.h"
#include "tests/services/NotificationsTestSupport.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/daily_reward/DailyRewardTemplates.h"
#include "ui/screens/daily_reward/DailyRewardWindowController.h"

namespace DailyRewardTest {
namespace {

using Game::DailyRewardWindowController;
using Game::DailyRewardWindowView;
using Game::WindowId;
using Platform::LocalDateTime;

// Ads whose rewarded video the test ends, earned or not.
class ScriptedAds final : public Game::IAdsManager {
public:
    bool NeedToShowAds() const override { return true; }
    void SetNeedToShowAds(bool) override {}
    bool IsRewardedAvailable() override { return true; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    // Only stores the callbacks and returns, so the ad stays open until the test calls Earn or
    // Skip. A later call replaces both callbacks.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFailure) override {
        ++shown;
        success = std::move(onSuccess);
        failure = std::move(onFailure);
    }
    void ShowAppOpenAd() override {}
    void Earn() {
        // The member is emptied before the callback runs. A callback that asks for another ad can
        // therefore store new handlers without losing them, and a second Earn does nothing.
        if (auto f = std::exchange(success, nullptr)) f();
    }
    void Skip() {
        // The success handler is dropped first, so an ad that was skipped can no longer be earned.
        success = nullptr;
        if (auto f = std::exchange(failure, nullptr)) f();
    }
    int shown = 0;
    std::function<void()> success, failure;
};

class RecordingReminders final : public Platform::IReminderService {
public:
    bool Available() override { return true; }
    // Joins title, body and delivery time into one string, so a test can compare the whole
    // reminder at once. It reports success each time, and the name is not recorded.
    bool Schedule(const std::string& name, LocalDateTime when, const std::string& title, const std::string& body) override {
        scheduled.push_back(title + "|" + body + "|" + when.ToIsoString());
        (void)name;
        return true;
    }
    void Cancel(const std::string&) override {}
    void CancelAll(const std::string&) override {}
    std::vector<std::string> scheduled;
};

// Local time the fake clock is set to. The expected delivery time in the claim test is derived
// from it: one day later is 2026-12-26T09:30:00.
const LocalDateTime kNow = LocalDateTime::FromCivil(2026, 12, 25, 9, 30, 0);

// Keeps its own shared pointers to the fakes that the container hands out, so a test steers and
// inspects the very objects the window works with.
class DailyRewardWindowTest : public UiFrameworkTest::FrameworkTest {
protected:
    // Must have run before the later part of SetUp, which resolves the data holder bound here and
    // calls Init on the notifications manager made here.
    void BindServices(Platform::Container& c) override {
        c.InstallSignalBus().DeclareSignal<Game::MainResponseReceivedSignal>();
        c.Bind<MetaEngine::DataHolder::DataHolderManager>();
        client = std::make_shared<BackendTest::FakeBackendClient>();
        c.BindInterfaces<BackendTest::FakeBackendClient, Platform::Backend::IBackendClient>(client);
        c.Bind<Game::Managers::LoaderManager>();
        c.Bind<Game::Managers::ServerRequestManager>();
        ads = std::make_shared<ScriptedAds>();
        c.BindInterfaces<ScriptedAds, Game::IAdsManager>(ads);
        clock = std::make_shared<NotificationsTest::FakeWallClock>();
        clock->SetLocal(kNow);
        c.BindInterfaces<NotificationsTest::FakeWallClock, Platform::IWallClock>(clock);
        reminders = std::make_shared<RecordingReminders>();
        // Local copies let the platform factory below capture shared ownership of the two fakes
        // instead of a pointer to the fixture.
        auto wallClock = clock;
        auto service = reminders;
        // The manager gets the fake clock as well, which makes the delivery times of its
        // notifications predictable. Its directory is a temporary one, so tests share no stored
        // notifications.
        notifications = std::make_shared<Game::NotificationsManager>(
            clock, nullptr,
            [wallClock, service](const Platform::GameNotificationChannel& channel) {
                auto platform = std::make_shared<Platform::DesktopNotificationsPlatform>(wallClock, service);
                platform->DefaultChannelId = channel.Id;
                platform->RegisterChannel(channel);
                return platform;
            },
            notificationsDir.Path());
        c.Bind<Game::NotificationsManager>(notifications);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::DailyReward::RegisterDailyRewardModules(modules);
    }
    // The base class goes first because the container and the content root used below come from
    // it.
    void SetUp() override {
        FrameworkTest::SetUp();
        Game::DailyReward::RegisterDailyRewardTemplate();
        holder = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
        notifications->Init(&contentRoot);
    }
    // Reverse order of SetUp: the manager is disposed while the content root it was given in Init
    // still stands.
    void TearDown() override {
        notifications->Dispose();
        FrameworkTest::TearDown();
    }

    // `have` says that today's reward is still waiting, and `daysInRow` counts today when it is. A
    // waiting reward with a streak of 3 thus means that days 1 and 2 are taken and day 3 is on
    // offer. The tests call this before OpenWindow, so the window finds the profile when it opens.
    void SetProfile(bool have, int daysInRow) {
        auto profile = std::make_shared<Game::PlayerProfile>();
        profile->HaveDailyReward = have;
        profile->DaysInRow = daysInRow;
        holder->SetData(profile);
    }
    // Returns null when the window did not open, so callers assert on the result before using it.
    // The frames run here let the popup come to rest, and taps that follow hit the buttons at
    // their final place.
    DailyRewardWindowView* OpenWindow() {
        Open(WindowId::DailyRewardWindow);
        Frame(30);  // the popup's rise
        auto* window = manager->GetWindowViewById(WindowId::DailyRewardWindow);
        return window ? window->GetGameObject()->GetComponent<DailyRewardWindowView>() : nullptr;
    }
    // Null when the window is closed, has no controllers, or its first controller is of another
    // type.
    DailyRewardWindowController* Controller() {
        auto* window = manager->GetWindowViewById(WindowId::DailyRewardWindow);
        if (!window || window->Controllers().empty()) return nullptr;
        return dynamic_cast<DailyRewardWindowController*>(window->Controllers().front().get());
    }
    // Reads the days from the view's items and not from the model, so it proves what is on screen.
    // On the way it checks that each item shows either the claimed mark or the reward, never both
    // or neither.
    static std::vector<bool> Taken(const DailyRewardWindowView& view) {
        std::vector<bool> taken;
        for (std::size_t k = 0; k < view.ItemCount(); ++k) {
            const auto* item = view.Item(k);
            EXPECT_NE(item->ClaimedShown(), item->RewardShown()) << "day " << k + 1 << " shows exactly one";
            taken.push_back(item->ClaimedShown());
        }
        return taken;
    }
    // Sends a real tap through the input script instead of calling the click handler, so layout
    // and hit testing are covered too. The component must not be null.
    template <class C>
    void TapOn(C* c) {
        // Corners 0 and 2 are diagonally opposite, so their average is the centre of the
        // rectangle.
        const auto corners = c->GetGameObject()->GetRectTransform()->GetWorldCorners();
        const Engine::Vector3 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
        // The script taps in screen coordinates, so the world position first goes through the
        // camera that belongs to this rectangle.
        const Engine::Vector3 p = Engine::UI::RectTransformUtility::WorldToScreenPoint(
            Engine::UI::RectTransformUtility::CameraFor(c->GetGameObject()->GetRectTransform()), mid);
        script->Tap({p.x, p.y});
        Play(2);
    }
    // Searches by object name and gives null when the object is missing or carries no Button.
    Engine::UI::Button* Button(const char* name) {
        auto* go = Engine::GameObject::Find(name);
        return go ? go->GetComponent<Engine::UI::Button>() : nullptr;
    }
    // Counts the calls with this name since the client was made. The client is new for each test,
    // so the numbers start from zero.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& name : client->Names()) n += name == call;
        return n;
    }

    std::shared_ptr<BackendTest::FakeBackendClient> client;
    std::shared_ptr<ScriptedAds> ads;
    std::shared_ptr<NotificationsTest::FakeWallClock> clock;
    std::shared_ptr<RecordingReminders> reminders;
    std::shared_ptr<Game::NotificationsManager> notifications;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> holder;
    // Constructed together with the fixture, so the path already exists when BindServices passes
    // it on.
    TestSupport::TempDir notificationsDir;
};

// The number of taken days is the streak, less one while today's reward still waits, and not below
// zero. A streak of 3 gives two taken days when waiting and three when claimed; a waiting reward
// with a streak of 0 or 1 gives none. NeedToClaim follows the profile's flag alone.
TEST(DailyRewardModel, TakenDaysFollowTheStreakAndTodaysClaim) {
    const auto table = Platform::Backend::DailyRewardTable::Default();
    struct Case {
        bool have;
        int daysInRow;
        std::vector<bool> taken;
        bool needToClaim;
    } cases[] = {
        {true, 3, {true, true, false, false, false, false, false}, true},
        {false, 3, {true, true, true, false, false, false, false}, false},
        {true, 0, {false, false, false, false, false, false, false}, true},
        {false, 0, {false, false, false, false, false, false, false}, false},
        {true, 1, {false, false, false, false, false, false, false}, true},
        {false, 7, {true, true, true, true, true, true, true}, false},
    };
    for (const auto& c : cases) {
        Game::PlayerProfile profile;
        profile.HaveDailyReward = c.have;
        profile.DaysInRow = c.daysInRow;
        Game::DailyRewardWindowModel model;
        DailyRewardWindowController::FillModel(model, &profile, table);
        // Stops the test on a wrong item count, before the items are compared one by one.
        ASSERT_EQ(model.ItemModels.size(), 7u);
        std::vector<bool> taken;
        for (const auto& item : model.ItemModels) taken.push_back(item->Claimed);
        EXPECT_EQ(taken, c.taken) << "have " << c.have << ", days in row " << c.daysInRow;
        EXPECT_EQ(model.NeedToClaim, c.needToClaim);
    }
    // Without a profile nothing waits and nothing is taken.
    Game::DailyRewardWindowModel empty;
    DailyRewardWindowController::FillModel(empty, nullptr, table);
    EXPECT_FALSE(empty.NeedToClaim);
    for (const auto& item : empty.ItemModels) EXPECT_FALSE(item->Claimed);
}

TEST_F(DailyRewardWindowTest, WaitingRewardOnDayThreeShowsTwoTakenDaysBothButtonsAndTheTablesGifts) {
    // A table of our own, so the cards show the backend's amounts and not built-in ones.
    auto settings = std::make_shared<Game::DailyRewardSettings>();
    // Every day gets its own amounts, so a card that shows the wrong day is noticed. Index 2, the
    // third day, has 12 bombs and 22 hints; index 6, the seventh, has 16 and 26.
    for (int i = 0; i < 7; ++i) settings->Table.Days[static_cast<std::size_t>(i)] = {10 + i, 20 + i};
    holder->SetData(settings);
    SetProfile(true, 3);
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ItemCount(), 7u);
    EXPECT_EQ(Taken(*view), (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_TRUE(view->ClaimButtonShown());
    EXPECT_TRUE(view->AdsButtonShown());
    const auto& items = Controller()->GetModel()->ItemModels;
    EXPECT_EQ(items[2]->Bombs, 12);
    EXPECT_EQ(items[2]->Hints, 22);
    // With the reward waiting and a streak of 3, the day on offer is the third, which is index 2.
    // The day after it must not be marked.
    EXPECT_TRUE(items[2]->Current);
    EXPECT_FALSE(items[3]->Current);

    // The same facts are read once more from the state report, which has to agree with the view
    // and the model.
    const nlohmann::json daily = State()["daily"];
    EXPECT_EQ(daily["days"], nlohmann::json::parse("[true,true,false,false,false,false,false]"));
    EXPECT_EQ(daily["canClaim"], true);
    EXPECT_EQ(daily["rewards"][6], nlohmann::json::parse(R"({"bombs":16,"hints":26})"));
}

// Same streak as in the test before, but with today's reward already claimed: the third day moves
// to the taken ones, and the ComeBack object stands in for both buttons.
TEST_F(DailyRewardWindowTest, ClaimedTodayShowsThreeTakenDaysAndNoButtons) {
    SetProfile(false, 3);
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Taken(*view), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_FALSE(view->ClaimButtonShown());
    EXPECT_FALSE(view->AdsButtonShown());
    EXPECT_TRUE(Engine::GameObject::Find("ComeBack")->ActiveSelf());
    EXPECT_EQ(State()["daily"]["canClaim"], false);
}

TEST_F(DailyRewardWindowTest, ClaimClosesAtOnceAndTheAnswerRefreshesTheProfileAndSetsTheReminderADayAhead) {
    SetProfile(true, 2);
    ASSERT_NE(OpenWindow(), nullptr);
    TapOn(Button("ClaimButton"));

    ASSERT_EQ(Count("ExecuteFunction"), 1);
    EXPECT_EQ(client->LastFunction.FunctionName, "ClaimDailyRewardHandler");
    // The plain button sends false here. The ad button uses the same function with true, so this
    // parameter is what tells the two claims apart.
    EXPECT_EQ(client->LastFunction.FunctionParameter, nlohmann::json::parse(R"({"ForAds":false})"));
    EXPECT_TRUE(client->LastFunction.RecordAsEvent);
    // Closed without waiting for the answer; nothing refreshed or reminded yet.
    Frame(30);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
    EXPECT_TRUE(State()["daily"].is_null());
    EXPECT_EQ(Count("GetUserData"), 0);
    // Measured before the answer, so the check below counts only what the answer adds, whatever
    // was pending already.
    const std::size_t before = notifications->PendingNotifications().size();

    // Delivers the held answer. Its handler asks for the user data and the inventory again and
    // creates the reminder, all before this call returns, as no frame is run before the checks.
    ASSERT_TRUE(client->AnswerNext("ExecuteFunction"));
    EXPECT_EQ(Count("GetUserData"), 1);
    EXPECT_EQ(Count("GetUserInventory"), 1);
    ASSERT_EQ(notifications->PendingNotifications().size(), before + 1);
    const auto& reminder = notifications->PendingNotifications().back()->Notification;
    EXPECT_EQ(reminder->Title(), "Wow!");
    EXPECT_EQ(reminder->Body(), "Check your Daily Reward!");
    ASSERT_TRUE(reminder->DeliveryTime().has_value());
    // An exact comparison works because the manager reads the fake clock, which was set to kNow,
    // and not the real time.
    EXPECT_EQ(reminder->DeliveryTime()->Ticks, kNow.AddDays(1).Ticks);
    ASSERT_FALSE(reminders->scheduled.empty());
    // Proves that the notification also reached the reminder service, in the title|body|time form
    // that RecordingReminders builds.
    EXPECT_EQ(reminders->scheduled.back(), "Wow!|Check your Daily Reward!|2026-12-26T09:30:00");
}

TEST_F(DailyRewardWindowTest, RefusedClaimRefreshesTheProfileButSetsNoReminder) {
    SetProfile(true, 2);
    // Set before the tap, so the claim that follows is refused. A refusal is still an answer,
    // which is why AnswerNext returns true below and both refresh requests are sent; only the
    // reminder depends on success.
    client->NextFunction.Error = Platform::Backend::FunctionError{"NoDailyReward", "already claimed"};
    ASSERT_NE(OpenWindow(), nullptr);
    TapOn(Button("ClaimButton"));
    const std::size_t before = notifications->PendingNotifications().size();
    ASSERT_TRUE(client->AnswerNext("ExecuteFunction"));
    EXPECT_EQ(Count("GetUserData"), 1);
    EXPECT_EQ(Count("GetUserInventory"), 1);
    EXPECT_EQ(notifications->PendingNotifications().size(), before);
}

TEST_F(DailyRewardWindowTest, AdClaimWaitsForTheEarnedRewardAndASkippedAdLeavesTheWindowOpen) {
    SetProfile(true, 5);
    ASSERT_NE(OpenWindow(), nullptr);
    TapOn(Button("AdsButton"));
    ASSERT_EQ(ads->shown, 1);
    // Showing the ad must not claim anything yet; the request may go out only once the reward has
    // been earned.
    EXPECT_EQ(Count("ExecuteFunction"), 0);

    ads->Skip();
    // As many frames as the other tests allow for closing, so a window that had begun to close
    // would be gone by now.
    Frame(30);
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
    EXPECT_EQ(Count("ExecuteFunction"), 0);

    // A skipped ad leaves the button usable: the second tap shows a new ad with new callbacks,
    // which Earn then completes.
    TapOn(Button("AdsButton"));
    ASSERT_EQ(ads->shown, 2);
    ads->Earn();
    // The claim is sent from within the ad's success callback, so it is there without running a
    // frame.
    ASSERT_EQ(Count("ExecuteFunction"), 1);
    EXPECT_EQ(client->LastFunction.FunctionParameter, nlohmann::json::parse(R"({"ForAds":true})"));
    Frame(30);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
    ASSERT_TRUE(client->AnswerNext("ExecuteFunction"));
    EXPECT_EQ(Count("GetUserData"), 1);
    EXPECT_EQ(notifications->PendingNotifications().back()->Notification->Title(), "Wow!");
}

TEST_F(DailyRewardWindowTest, CloseOnlyClosesAndTheWindowOpensAgainWithTheButtons) {
    SetProfile(true, 1);
    ASSERT_NE(OpenWindow(), nullptr);
    TapOn(Button("CloseButton"));
    Frame(30);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
    EXPECT_EQ(Count("ExecuteFunction"), 0);

    // Nothing guards a second claim locally: opened again, the window offers it again.
    auto* again = OpenWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ClaimButtonShown());
    // Closing sent nothing and left the stored profile as it was, so the reward still counts as
    // waiting.
    EXPECT_EQ(State()["daily"]["canClaim"], true);
}

}  // namespace
}  // namespace DailyRewardTest
