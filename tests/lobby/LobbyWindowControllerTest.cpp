/*
 * Tests how the lobby's controller fills its model, routes a tap on a pattern and unlocks a locked
 * one. SetUp binds fakes and real services in the harness's container, puts a profile and a
 * catalogue in the holder and injects the controller; each test then calls Subscribe before it
 * taps, resets or shows anything. Outcomes are read from what the fakes recorded, from the holder
 * and the storage, and from the static LobbyShared. That static state outlives a fixture, so SetUp
 * fills it with a stale id and TearDown clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ads/IAdsManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PlayerProfile.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/flow/IStateMachineManager.h"
#include "services/small/AnalyticsManager.h"
#include "storage/records/Categories.h"
#include "storage/records/StorageKeys.h"
#include "tests/backend/BackendHarness.h"
#include "tests/services/NotificationsTestSupport.h"
#include "ui/screens/lobby/LobbyShared.h"
#include "ui/screens/lobby/LobbyWindowController.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowData.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowData.h"

namespace {

using namespace BackendTest;
using Game::LobbyShared;
using Game::WindowId;

// The rewarded videos asked for; the test decides how each ends.
class FakeAds final : public Game::IAdsManager {
public:
    // Success callbacks in the order the videos were asked for. Calling rewards[i] grants that
    // reward; leaving it uncalled stands for a video that ended without one.
    std::vector<std::function<void()>> rewards;
    bool NeedToShowAds() const override { return true; }
    void SetNeedToShowAds(bool) override {}
    bool IsRewardedAvailable() override { return true; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    // The second callback is dropped, so an advert here either pays out or stays silent.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()>) override {
        rewards.push_back(std::move(onSuccess));
    }
    void ShowAppOpenAd() override {}
};

// Plays both the manager and the machine it hands out, so GetStateMachine can return this object.
// The tests read the number of UpdateState calls as the number of times the lobby moved on to the
// game.
class CountingMachine final : public Game::States::IStateMachineManager, public Game::States::IStateMachine {
public:
    int updates = 0;
    Engine::Event<>& EventOnStateChanged() override { return changed; }
    void UpdateState() override { ++updates; }
    Game::States::IStateMachine* GetStateMachine() override { return this; }
    const char* CurrentStateName() const override { return "LobbyState"; }
    Engine::Event<> changed;
};

// The lobby's controller over fakes of the window manager, ads, machine and
// backend client, with the real own-works shelves, request service and analytics.
class LobbyWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LobbyShared::PatternsOwned = {777};  // left over from an earlier lobby
        auto& c = h.Container;
        c.Bind<Game::Managers::LocalCategoriesManager>();
        c.BindInterfaces<FakeAds, Game::IAdsManager>(ads);
        c.BindInterfaces<CountingMachine, Game::States::IStateMachineManager>(machine);
        c.Bind<Game::Managers::LoaderManager>();
        c.Bind<Game::Managers::ServerRequestManager>();
        c.BindInterfaces<NotificationsTest::FakeWallClock, Platform::IWallClock>(clock);
        c.Bind<Game::AnalyticsManager>(std::make_shared<Game::AnalyticsManager>(clock, h.StorageFolder()));
        // The bindings above come before Start, and the services are resolved only after it.
        c.Start();
        shelves = c.Resolve<Game::Managers::LocalCategoriesManager>();
        shelves->Initialize();

        profile = std::make_shared<Game::PlayerProfile>();
        profile->BombsAmount = 3;
        profile->HintAmount = 5;
        // 12 is the one catalogue pattern owned from the start; taps on 40, 41 or 42 therefore
        // meet a locked pattern.
        profile->PatternsOwned = {12};
        h.Holder->SetData(profile);
        auto catalogue = std::make_shared<Game::Categories>();
        // Each category gets two items derived from its id: category 1 holds 10 and 11, category 2
        // holds 20 and 21.
        for (auto [id, name] : {std::pair{1, "Animals"}, std::pair{2, "Sea Life"}}) {
            auto category = std::make_shared<Game::CategoryData>();
            category->Id = id;
            category->OrderId = id;
            category->Name = name;
            *category->Items = {id * 10, id * 10 + 1};
            catalogue->CategoryData.push_back(category);
        }
        h.Holder->SetData(catalogue);
        // The controller is a plain member that the container did not create, so it is injected by
        // hand, once the services are bound and the holder is filled.
        controller.Inject(c);
    }
    // Some tests have already unsubscribed by the time this runs, so UnSubscribe has to put up
    // with a second call.
    void TearDown() override {
        controller.UnSubscribe();
        LobbyShared::PatternsOwned.clear();
    }

    // Records of a started pattern, without a picture. The percentage is what the tests vary:
    // below 100 the tap resumes the game, at 100 it opens the completion window. The meta's id is
    // 1 whatever pattern is tapped, since OnItemClick gets the id as an argument of its own.
    static std::shared_ptr<PixelArtCore::GameData> Played(int percents) {
        auto data = std::make_shared<PixelArtCore::GameData>();
        data->TargetMeta = std::make_shared<PixelArtCore::PatternMeta>(1, 4, 3);
        data->TargetData = std::make_shared<PixelArtCore::PatternData>();
        data->TargetProgressData = std::make_shared<PixelArtCore::ProgressData>(4, 3);
        data->TargetProgressData->Percents = percents;
        return data;
    }
    // A pattern with a picture but no records, passed to OnItemClick together with false as the
    // last argument.
    static std::shared_ptr<PixelArtCore::GameData> Fresh() {
        return std::make_shared<PixelArtCore::GameData>(Engine::Texture2D::Create(8, 8), nullptr, nullptr, nullptr);
    }
    std::vector<WindowId> OpenedWindows() const {
        std::vector<WindowId> ids;
        for (const auto& w : h.Windows->Windows) ids.push_back(w.Id);
        return ids;
    }

    // Members are destroyed in reverse order, so the controller, declared last, goes before the
    // services and the harness it was injected from.
    Harness h;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<CountingMachine> machine = std::make_shared<CountingMachine>();
    std::shared_ptr<NotificationsTest::FakeWallClock> clock = std::make_shared<NotificationsTest::FakeWallClock>();
    std::shared_ptr<Game::Managers::LocalCategoriesManager> shelves;
    std::shared_ptr<Game::PlayerProfile> profile;
    Game::LobbyWindowController controller;
};

// Covers the controller's whole subscribed life: Subscribe fills the model and the shared list, a
// new profile in the holder changes the counts, and after UnSubscribe a further profile leaves
// them alone.
TEST_F(LobbyWindowControllerTest, OpeningFillsTheModelAndTheCountsFollowTheProfile) {
    controller.Subscribe(nullptr);
    const auto model = controller.GetModel();  // kept past UnSubscribe
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->BombAmount.Value(), 3);
    EXPECT_EQ(model->HintAmount.Value(), 5);
    ASSERT_EQ(model->GalleryCategoryData.size(), 2u);
    EXPECT_EQ(model->GalleryCategoryData[1].Name, "Sea Life");
    EXPECT_EQ(*model->GalleryCategoryData[1].Items, (std::vector<std::int32_t>{20, 21}));
    ASSERT_EQ(model->MyWorkCategoryData.size(), 2u);
    EXPECT_EQ(model->MyWorkCategoryData[0].Name, "In Progress");
    EXPECT_EQ(model->MyWorkCategoryData[1].Name, "Complete");
    EXPECT_EQ(LobbyShared::PatternsOwned, (std::vector<std::int32_t>{12}));  // the earlier lobby's list is gone

    // A copy is changed and stored as a new record, so the counts can only move through the
    // holder's notification, not through the object the controller has already seen.
    auto next = std::make_shared<Game::PlayerProfile>(*profile);
    next->BombsAmount = 9;
    next->HintAmount = 0;
    h.Holder->SetData(next);
    EXPECT_EQ(model->BombAmount.Value(), 9);
    EXPECT_EQ(model->HintAmount.Value(), 0);

    // The file is read while the analytics manager is still alive, so the event has to be on disk
    // by the time Subscribe and the profile change are done. It must also be the first line.
    std::ifstream analytics(h.StorageFolder() + "/analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_NE(line.find("open_lobby"), std::string::npos);

    controller.UnSubscribe();
    h.Holder->SetData(std::make_shared<Game::PlayerProfile>());  // nobody listens any more
    EXPECT_EQ(model->BombAmount.Value(), 9);
}

// One reward has to reach four places: the event, the shared list, the profile in the holder and
// the backend. If one is missed, the pattern looks unlocked in one place and locked in another.
TEST_F(LobbyWindowControllerTest, ALockedPatternIsUnlockedByARewardedAdvertAndSentToTheBackend) {
    controller.Subscribe(nullptr);
    std::vector<std::int32_t> unlocked;
    auto listening = LobbyShared::EventOnAdsUpdate.Subscribe([&](std::int32_t id) { unlocked.push_back(id); });

    controller.OnItemClick(40, Fresh(), false);
    // An assert rather than an expect, because rewards[0] is called below.
    ASSERT_EQ(ads->rewards.size(), 1u);
    EXPECT_TRUE(h.Windows->Windows.empty());  // no window before the reward
    EXPECT_TRUE(h.Client->Calls.empty());

    ads->rewards[0]();
    EXPECT_EQ(unlocked, (std::vector<std::int32_t>{40}));
    EXPECT_EQ(LobbyShared::PatternsOwned, (std::vector<std::int32_t>{12, 40}));
    auto stored = h.Holder->GetData<Game::PlayerProfile>();
    EXPECT_EQ(stored->PatternsOwned, (std::vector<std::int32_t>{12, 40}));
    ASSERT_EQ(h.Client->Names(), (std::vector<std::string>{"UpdateUserData"}));
    ASSERT_EQ(h.Client->LastUserDataUpdate.Data.count("patterns_owned"), 1u);
    // The update carries the full list, 12 included, not just the new id. Both sides are parsed so
    // that spacing in the text does not matter.
    EXPECT_EQ(nlohmann::json::parse(h.Client->LastUserDataUpdate.Data.at("patterns_owned")),
              nlohmann::json::parse(R"({"PatternsOwned":[12,40]})"));

    // Now it plays like any owned pattern: the settings window, no advert.
    controller.OnItemClick(40, Fresh(), false);
    EXPECT_EQ(ads->rewards.size(), 1u);
    EXPECT_EQ(OpenedWindows(), (std::vector<WindowId>{WindowId::PatternSettingsWindow}));
    // The event is static and the handler refers to the local list, so it must be removed before
    // that list goes out of scope.
    listening->Dispose();
}

// The two taps leave rewards[0] for 41 and rewards[1] for 42. Only the second is called, so the
// profile ends as 12 and 42, and 41 stays locked.
TEST_F(LobbyWindowControllerTest, AnAdvertWithoutRewardChangesNothingAndALateRewardIsStillKept) {
    controller.Subscribe(nullptr);
    controller.OnItemClick(41, Fresh(), false);
    controller.OnItemClick(42, Fresh(), false);  // the player closed the first video without the reward
    ASSERT_EQ(ads->rewards.size(), 2u);
    EXPECT_EQ(h.Holder->GetData<Game::PlayerProfile>()->PatternsOwned, (std::vector<std::int32_t>{12}));
    EXPECT_TRUE(h.Client->Calls.empty());

    // The reward callback has to work without the subscription, or a player who watched the video
    // would lose the pattern.
    controller.UnSubscribe();  // the lobby went while the second video played
    ads->rewards[1]();
    EXPECT_EQ(h.Holder->GetData<Game::PlayerProfile>()->PatternsOwned, (std::vector<std::int32_t>{12, 42}));
    EXPECT_EQ(h.Client->Names(), (std::vector<std::string>{"UpdateUserData"}));
}

// Neither id is in the profile's list, yet no advert is asked for. For each id the fresh tap opens
// a settings window and the tap at 30 % goes straight to the game, which makes two windows and two
// updates.
TEST_F(LobbyWindowControllerTest, AnImportedPatternNeverAsksForAnAdvert) {
    controller.Subscribe(nullptr);
    for (std::int32_t id : {100000, 100007}) {
        controller.OnItemClick(id, Fresh(), false);
        controller.OnItemClick(id, Played(30), true);
    }
    EXPECT_TRUE(ads->rewards.empty());
    EXPECT_EQ(OpenedWindows(), (std::vector<WindowId>{WindowId::PatternSettingsWindow, WindowId::PatternSettingsWindow}));
    EXPECT_EQ(machine->updates, 2);
}

TEST_F(LobbyWindowControllerTest, TheThreeOutcomesOfATapOnAnOwnedPattern) {
    controller.Subscribe(nullptr);
    h.Windows->Registered.insert(WindowId::ImportPanel);  // the import panel is open

    // Below 100 %: straight back into the game, the import panel closed.
    auto resumed = Played(99);
    controller.OnItemClick(12, resumed, true);
    EXPECT_EQ(machine->updates, 1);
    // Shared pointers compare by address, so the holder must have received the very object that
    // was tapped, not a copy.
    EXPECT_EQ(h.Holder->GetData<PixelArtCore::GameData>(), resumed);
    EXPECT_EQ(h.Windows->ClosedPanels, (std::vector<WindowId>{WindowId::ImportPanel}));
    EXPECT_TRUE(h.Windows->Windows.empty());

    // At 100 %: its completion window, with the records.
    auto finished = Played(100);
    controller.OnItemClick(12, finished, true);
    EXPECT_EQ(machine->updates, 1);
    ASSERT_EQ(OpenedWindows(), (std::vector<WindowId>{WindowId::PatternCompleteWindow}));
    auto complete = std::dynamic_pointer_cast<Game::PatternCompleteWindowData>(h.Windows->Windows[0].Data);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->GameData, finished);

    // Without progress: the settings window with the picture; its hand-over starts the game.
    auto fresh = Fresh();
    controller.OnItemClick(12, fresh, false);
    // The fake's list still holds the completion window at index 0, so the settings window is at
    // index 1.
    ASSERT_EQ(h.Windows->Windows.size(), 2u);
    EXPECT_EQ(h.Windows->Windows[1].Id, WindowId::PatternSettingsWindow);
    auto settings = std::dynamic_pointer_cast<Game::PatternSettingsWindowData>(h.Windows->Windows[1].Data);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->PatternId, 12);
    EXPECT_EQ(settings->PatternTexture, fresh->TargetTexture);
    ASSERT_TRUE(settings->OnCloseCallback);
    // Opening the settings window must not start the game; the count stays at 1 until the callback
    // below brings the new records.
    EXPECT_EQ(machine->updates, 1);
    controller.UnSubscribe();  // the lobby may be gone when the pattern is made
    auto made = Played(0);
    settings->OnCloseCallback(made);
    EXPECT_EQ(machine->updates, 2);
    EXPECT_EQ(h.Holder->GetData<PixelArtCore::GameData>(), made);
}

// A reset has to show in the shelves, in the controller's model and in the stored record. A second
// item, 13, stays on the shelf to prove that only the cleared one is removed.
TEST_F(LobbyWindowControllerTest, AResetTakesThePatternOffItsShelfAndTheModelFollows) {
    shelves->AddMyWorkItem(12);
    shelves->AddMyWorkItem(13);
    controller.Subscribe(nullptr);
    controller.OnItemClearClick(12);
    EXPECT_FALSE(shelves->IsInProgress(12));
    EXPECT_EQ(*controller.GetModel()->MyWorkCategoryData[0].Items, (std::vector<std::int32_t>{13}));
    // With nullptr as the fallback, a record that was never saved fails the assert below.
    auto stored = h.Storage->Get<std::shared_ptr<Game::Categories>>(Game::StorageKeys::kMyWorkCategoriesData, nullptr);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored->CategoryData[0]->Items, (std::vector<std::int32_t>{13}));
}

// Subscribing alone publishes nothing: the "lobby" entry appears with ShowStart and is gone after
// HideStart. Both items start on the first shelf, and ChangeMyWorkItem moves 30 to the complete
// one.
TEST_F(LobbyWindowControllerTest, TheDriveModeSeesTheShelvesWhileTheLobbyShows) {
    shelves->AddMyWorkItem(12);
    shelves->AddMyWorkItem(30);
    shelves->ChangeMyWorkItem(30);
    controller.Subscribe(nullptr);
    EXPECT_FALSE(h.State().contains("lobby"));
    controller.ShowStart();
    const auto lobby = h.State()["lobby"];
    EXPECT_EQ(lobby["page"], "gallery");
    EXPECT_EQ(lobby["inProgress"], nlohmann::json::array({12}));
    EXPECT_EQ(lobby["complete"], nlohmann::json::array({30}));
    controller.HideStart();
    EXPECT_FALSE(h.State().contains("lobby"));
}

}  // namespace
