/*
 * Drives AdsManager with a fake network and a fake content root, so that a test decides when
 * start-up, loads, rewards and closes are reported. The client keeps the ad objects and callbacks
 * it is given or hands out; tests raise events on those objects or call the callbacks. What the
 * network reports is expected to take effect only once Drain has run the main-thread queue, hence
 * the pattern of event, Drain and check. Pause and resume are raised directly on the content root
 * and are checked without a Drain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/IContentRoot.h"

namespace Game {
namespace {

using namespace Platform::Ads;

// Counts the calls and keeps the keywords of the latest request, so a test can tell a banner that
// was loaded from one that was shown again.
struct FakeBanner final : IBannerAd {
    void Load(const AdRequest& request) override {
        ++loads;
        keywords = request.Keywords;
    }
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    void Destroy() override { destroyed = true; }
    bool IsLoaded() const override { return loaded; }
    int loads = 0, shows = 0, hides = 0;
    bool loaded = false, destroyed = false;
    std::vector<std::string> keywords;
};

// Load only counts. A load completes when the test sets `loaded` and raises EventLoaded itself.
struct FakeInterstitial final : IInterstitialAd {
    void Load(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    void Destroy() override { destroyed = true; }
    int loads = 0, shows = 0;
    bool loaded = false, destroyed = false;
};

struct FakeRewarded final : IRewardedAd {
    void Load(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        ++shows;
        // A shown video is used up, so IsLoaded answers false until the test sets the flag again.
        loaded = false;
    }
    void Destroy() override { destroyed = true; }
    int loads = 0, shows = 0;
    bool loaded = false, destroyed = false;
};

// Has no load counter, because an app-open ad reaches the manager ready-made through the callback
// kept by LoadAppOpen.
struct FakeAppOpen final : IAppOpenAd {
    void Show() override { ++shows; }
    void Destroy() override { destroyed = true; }
    int shows = 0;
    bool destroyed = false;
};

// A network that does what the test tells it, when it tells it.
class FakeAdsClient final : public IAdsClient {
public:
    // Kept rather than called, which lets a test look at the state between Init and the end of the
    // network's start-up.
    void Initialize(std::function<void()> onComplete) override { initDone = std::move(onComplete); }
    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration = c; }
    void SetAppPauseOnFullScreenAd(bool) override {}
    std::string TestDeviceId() const override { return "device-7"; }
    std::shared_ptr<IBannerAd> CreateBanner(const std::string& unit) override {
        units.push_back(unit);
        // The list shares ownership with the caller, so a test can still read `destroyed` and the
        // counters after the manager has let go of the ad.
        banners.push_back(std::make_shared<FakeBanner>());
        return banners.back();
    }
    std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& unit) override {
        units.push_back(unit);
        interstitials.push_back(std::make_shared<FakeInterstitial>());
        return interstitials.back();
    }
    std::shared_ptr<IRewardedAd> CreateRewarded(const std::string& unit) override {
        units.push_back(unit);
        rewarded.push_back(std::make_shared<FakeRewarded>());
        return rewarded.back();
    }
    void LoadAppOpen(const std::string& unit, AdOrientation orientation, const AdRequest&,
                     AppOpenLoaded done) override {
        units.push_back(unit);
        portrait = orientation == AdOrientation::Portrait;
        // No ad is made here. The test calls the stored callback later, with an ad and an empty
        // error or with nullptr and a message.
        appOpenLoads.push_back(std::move(done));
    }
    AdsActivity Activity() const override { return activity; }

    // App-open ads are counted by load requests, as the client creates no object for them.
    std::size_t Created() const { return banners.size() + interstitials.size() + rewarded.size() + appOpenLoads.size(); }

    std::function<void()> initDone;
    RequestConfiguration configuration;
    std::vector<std::string> units;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewarded;
    std::vector<AppOpenLoaded> appOpenLoads;
    bool portrait = false;
    AdsActivity activity;
};

// Owns the focus and pause events, so that tests can raise them and count their subscribers.
class FakeContentRoot final : public IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const SceneComponents& GetSceneComponents() const override { return components; }
    DeviceType GetDeviceType() const override { return DeviceType::Standard; }
    void UpdateSafeArea(bool) override {}
    Engine::Event<bool> focus, pause;
    SceneComponents components;
};

// The order is banner, interstitial, rewarded, app-open; the test that clears one id at a time
// relies on these positions.
const std::vector<std::string> kIds = {"house-banner", "house-interstitial", "house-rewarded", "house-appopen"};

class AdsManagerTest : public ::testing::Test {
protected:
    // The dispatcher is reached through a static call and outlives a single test, so it is drained
    // before and after each one to keep queued work from running in the next.
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    static void Drain() { Engine::MainThreadDispatcher::Drain(); }

    // Init with the title data's ids and let the network finish starting.
    void Start(const std::vector<std::string>& ids = kIds) {
        ads.Init(&root, false, ids);
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps an empty
        // function from being called below.
        ASSERT_TRUE(client->initDone);
        client->initDone();
        Drain();
    }

    std::shared_ptr<FakeAdsClient> client = std::make_shared<FakeAdsClient>();
    MetaEngine::StateReporters reporters;
    // Declared after the client and the reporters it is built from, so that both are constructed
    // first and destroyed after it.
    AdsManager ads{client, &reporters};
    FakeContentRoot root;
};

TEST_F(AdsManagerTest, EveryCallBeforeInitDoesNothing) {
    int successes = 0;
    ads.ShowInterstitial();
    ads.ShowBanner();
    ads.HideBanner();
    ads.ShowRewardedAd([&] { ++successes; });
    ads.ShowAppOpenAd();
    EXPECT_FALSE(ads.IsRewardedAvailable());
    // Drained before counting, so that work queued by the calls above would show up as well.
    Drain();
    EXPECT_EQ(client->Created(), 0u);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(ads.IsInitialized());
}

TEST_F(AdsManagerTest, InitStartsTheNetworkThenLoadsAppOpenAndRewardedOnTheMainThread) {
    ads.Init(&root, true, kIds);
    // "device-7" is what the fake client gives as its TestDeviceId.
    EXPECT_EQ(client->configuration.TestDeviceIds, (std::vector<std::string>{"SIMULATOR", "device-7"}));
    EXPECT_FALSE(client->configuration.TagForChildDirectedTreatment.has_value());
    ASSERT_TRUE(client->initDone);
    client->initDone();
    EXPECT_EQ(client->Created(), 0u) << "the completion waits for the main thread's next drain";
    Drain();
    ASSERT_EQ(client->appOpenLoads.size(), 1u);
    EXPECT_TRUE(client->portrait);
    ASSERT_EQ(client->rewarded.size(), 1u);
    EXPECT_EQ(client->rewarded[0]->loads, 1);
    // Pins the order, app-open before rewarded, and shows that banner and interstitial are not
    // requested until somebody asks for them.
    EXPECT_EQ(client->units, (std::vector<std::string>{"house-appopen", "house-rewarded"}));
}

TEST_F(AdsManagerTest, AnEmptyUnitIdSwitchesOnlyItsFormatOff) {
    // `off` is the position of the cleared id. With off = 1, for example, no interstitial is made
    // while the other three formats each get one.
    for (int off = 0; off < 4; ++off) {
        // A new client and manager for each round, so the counts start at zero.
        auto c = std::make_shared<FakeAdsClient>();
        AdsManager manager(c);
        std::vector<std::string> ids = kIds;
        ids[static_cast<std::size_t>(off)].clear();
        manager.Init(&root, false, ids);
        c->initDone();
        Drain();
        manager.ShowBanner();
        manager.ShowInterstitial();
        EXPECT_EQ(c->banners.size(), off == 0 ? 0u : 1u) << "off " << off;
        EXPECT_EQ(c->interstitials.size(), off == 1 ? 0u : 1u) << "off " << off;
        EXPECT_EQ(c->rewarded.size(), off == 2 ? 0u : 1u) << "off " << off;
        EXPECT_EQ(c->appOpenLoads.size(), off == 3 ? 0u : 1u) << "off " << off;
    }
}

TEST_F(AdsManagerTest, BannerIsMadeOnceThenOnlyShownOrHidden) {
    Start();
    ads.ShowBanner();
    ASSERT_EQ(client->banners.size(), 1u);
    EXPECT_EQ(client->banners[0]->loads, 1);
    EXPECT_EQ(client->banners[0]->keywords, (std::vector<std::string>{AdsManager::kTargetingKeyword}));
    ads.HideBanner();
    ads.ShowBanner();
    EXPECT_EQ(client->banners.size(), 1u);
    EXPECT_EQ(client->banners[0]->hides, 1);
    // ShowBanner ran twice but Show only once: the first call creates and loads the banner, and
    // only the second one shows it.
    EXPECT_EQ(client->banners[0]->shows, 1);
}

TEST_F(AdsManagerTest, InterstitialLoadsOnDemandAndShowsAsSoonAsItLoads) {
    Start();
    ads.ShowInterstitial();
    ASSERT_EQ(client->interstitials.size(), 1u);
    // A copy of the pointer, not a reference into the list, because the list grows when the second
    // interstitial is made.
    auto first = client->interstitials[0];
    EXPECT_EQ(first->loads, 1);
    // Set before the event, so that IsLoaded already answers true when the handler runs.
    first->loaded = true;
    first->EventLoaded.Invoke();
    EXPECT_EQ(first->shows, 0) << "shown only from the main thread's drain";
    Drain();
    EXPECT_EQ(first->shows, 1);

    // The next one replaces it; a load failure is not retried.
    ads.ShowInterstitial();
    ASSERT_EQ(client->interstitials.size(), 2u);
    EXPECT_TRUE(first->destroyed);
    client->interstitials[1]->EventFailedToLoad.Invoke("no fill");
    Drain();
    // Still the one load from its creation, so the failure led neither to a retry nor to a third
    // object.
    EXPECT_EQ(client->interstitials[1]->loads, 1);
    EXPECT_EQ(client->interstitials[1]->shows, 0);
    EXPECT_EQ(client->interstitials.size(), 2u);
}

TEST_F(AdsManagerTest, RewardedRunsSuccessOnceAndFailureOncePerCloseThenReloads) {
    Start();
    auto video = client->rewarded.at(0);
    video->loaded = true;
    EXPECT_TRUE(ads.IsRewardedAvailable());
    int successes = 0, failures = 0;
    ads.ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(video->shows, 1);
    video->EventRewardEarned.Invoke();
    EXPECT_EQ(successes, 0);
    Drain();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    video->EventClosed.Invoke();
    Drain();
    EXPECT_EQ(successes, 1);
    // The failure action runs on the close even though the reward was earned, so a caller must
    // expect both actions for one video.
    EXPECT_EQ(failures, 1);
    // One load from Start and one after the close make 2.
    EXPECT_EQ(video->loads, 2) << "a new video loads after the close";
    EXPECT_EQ(client->rewarded.size(), 1u) << "the one rewarded object lives for the run";
}

TEST_F(AdsManagerTest, OnlyTheLatestPairOfRewardedActionsIsKept) {
    Start();
    auto video = client->rewarded.at(0);
    int first = 0, firstFailure = 0, second = 0, secondFailure = 0;
    ads.ShowRewardedAd([&] { ++first; }, [&] { ++firstFailure; });
    ads.ShowRewardedAd([&] { ++second; }, [&] { ++secondFailure; });
    EXPECT_EQ(video->shows, 0) << "nothing is ready: the taps have no visible effect";
    // The events are raised by hand although no video was shown, to find out which pair of actions
    // the manager holds.
    video->EventRewardEarned.Invoke();
    video->EventClosed.Invoke();
    Drain();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(firstFailure, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(secondFailure, 1);
}

TEST_F(AdsManagerTest, RewardedLoadFailureLoadsAgainAtOnce) {
    Start();
    auto video = client->rewarded.at(0);
    for (int i = 0; i < 3; ++i) {
        video->EventFailedToLoad.Invoke("no fill");
        Drain();
    }
    // One load from Start plus one for each of the 3 failures makes 4.
    EXPECT_EQ(video->loads, 4);
}

TEST_F(AdsManagerTest, NotificationsFromAnotherThreadRunOnTheMainThread) {
    Start();
    auto video = client->rewarded.at(0);
    std::thread::id ranOn;
    ads.ShowRewardedAd([&] { ranOn = std::this_thread::get_id(); });
    std::thread network([&] { video->EventRewardEarned.Invoke(); });
    // Joining first ensures that the event has been raised in full before the check, and that
    // `ranOn` is not read while the other thread runs.
    network.join();
    // A default-constructed id stands for no thread, so equality means that the action has not run
    // yet.
    EXPECT_EQ(ranOn, std::thread::id());
    Drain();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsManagerTest, AppOpenOnResumeFollowsNeedToShowAds) {
    struct Case {
        bool need;
        int shows;
    };
    // Each case has its own client and manager, but both use the fixture's content root.
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        auto net = std::make_shared<FakeAdsClient>();
        AdsManager manager(net);
        manager.Init(&root, false, kIds);
        net->initDone();
        Drain();
        auto ad = std::make_shared<FakeAppOpen>();
        ASSERT_EQ(net->appOpenLoads.size(), 1u);
        // Delivers a finished load: an ad and no error text.
        net->appOpenLoads[0](ad, "");
        Drain();
        ASSERT_TRUE(manager.HasAppOpenAd());
        manager.SetNeedToShowAds(c.need);
        root.pause.Invoke(true);  // going to the background shows nothing
        EXPECT_EQ(ad->shows, 0);
        root.pause.Invoke(false);
        EXPECT_EQ(ad->shows, c.shows) << "need " << c.need;
        // Without the need to show ads nothing was presented, so the steps below apply to the
        // second case only.
        if (!c.need) continue;

        ad->EventPresented.Invoke();
        Drain();
        EXPECT_TRUE(manager.IsShowingAppOpenAd());
        // The first load came from Init's completion, the second from the presentation.
        EXPECT_EQ(net->appOpenLoads.size(), 2u) << "the next one loads once this one is presented";
        root.pause.Invoke(false);
        EXPECT_EQ(ad->shows, 1) << "a second resume while it is on screen shows nothing";

        ad->EventDismissed.Invoke();
        Drain();
        EXPECT_FALSE(manager.IsShowingAppOpenAd());
        EXPECT_FALSE(ad->destroyed) << "let go of at the next frame";
        // The dismissal takes two drains: the first ends the showing state, the second destroys
        // the ad. By then a third load has been requested.
        Drain();
        EXPECT_TRUE(ad->destroyed);
        EXPECT_FALSE(manager.HasAppOpenAd());
        EXPECT_EQ(net->appOpenLoads.size(), 3u);
    }
}

TEST_F(AdsManagerTest, AppOpenLoadFailureIsLoggedAndNothingIsShown) {
    // Created before Start so that it is in place for whatever the test logs.
    TestSupport::LogCapture log;
    Start();
    ads.SetNeedToShowAds(true);
    // A null ad with a message is how the client reports a failed load.
    client->appOpenLoads.at(0)(nullptr, "no fill");
    Drain();
    EXPECT_TRUE(log.Contains("AppOpenAd load failed, error: no fill"));
    EXPECT_FALSE(ads.HasAppOpenAd());
    root.pause.Invoke(false);
    // The single load is the one from start-up; neither the failure nor the resume asked for
    // another.
    EXPECT_EQ(client->appOpenLoads.size(), 1u) << "no new load until one is presented or dismissed";
}

TEST_F(AdsManagerTest, DisposeStopsListeningToResume) {
    Start();
    // With ads needed and one ready, a resume would show it, so the zero below can be put down to
    // Dispose.
    ads.SetNeedToShowAds(true);
    auto ad = std::make_shared<FakeAppOpen>();
    client->appOpenLoads.at(0)(ad, "");
    Drain();
    ads.Dispose();
    root.pause.Invoke(false);
    EXPECT_EQ(ad->shows, 0);
    // Checks that the handler is really gone from the event, not merely that it does nothing.
    EXPECT_EQ(root.pause.SubscriberCount(), 0u);
}

TEST_F(AdsManagerTest, StateReportsReadinessBannerShowingAndCounts) {
    nlohmann::json before;
    // The manager was given the reporters in its constructor, so the "ads" section is already
    // there before Init.
    reporters.Report(before);
    EXPECT_EQ(before["ads"]["ready"], false);
    EXPECT_TRUE(before["ads"]["showing"].is_null());

    Start();
    client->activity.BannerShown = true;
    client->activity.Showing = AdFormat::AppOpen;
    // Four different counts, so that two formats mixed up in the report would fail the comparison.
    client->activity.BannersShown = 1;
    client->activity.InterstitialsShown = 2;
    client->activity.RewardedShown = 3;
    client->activity.AppOpenShown = 4;
    nlohmann::json state;
    reporters.Report(state);
    EXPECT_EQ(state["ads"]["ready"], true);
    EXPECT_EQ(state["ads"]["banner"], true);
    EXPECT_EQ(state["ads"]["showing"], "appOpen");
    EXPECT_EQ(state["ads"]["shown"],
              nlohmann::json({{"banner", 1}, {"interstitial", 2}, {"rewarded", 3}, {"appOpen", 4}}));
}

}  // namespace
}  // namespace Game
