/*
 * Checks the timing and the one-at-a-time rule of the house ads client by running it frame by
 * frame on a test canvas. A test creates an ad through the client, subscribes to its events, loads
 * it, lets scripted time pass, then reads event counters, scene objects found by name and the
 * client's activity record. Time moves when a test runs frames, so a load needs enough of them
 * before the ad is ready. Taps land on the drawn buttons, which ties a press to the event it
 * should raise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ads/HouseAdViews.h"
#include "platform/ads/HouseAdsClient.h"
#include "platform/device/ILinkOpener.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "tests/engine_input/UiFixture.h"

namespace Platform::Ads {
namespace {

// Keeps the requested addresses in a list and reports success, so a test can tell whether a card
// tried to open a link without leaving the process.
class RecordingLinks final : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override {
        links.push_back(url);
        return true;
    }
    const std::vector<std::string>& OpenedLinks() const override { return links; }
    std::vector<std::string> links;
};

// Frames of 1/60 s over the house network's canvas, with scripted presses.
class HouseAdsClientTest : public Engine::UI::Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        HouseAdsSettings settings;
        settings.ContentPack = "/nonexistent";  // stand-in cards: the test does not depend on a built pack
        // Half a second is 30 frames. Most tests run 36 frames (0.6 s) to be past it, and the load
        // test looks on both sides of it.
        settings.LoadSeconds = 0.5f;
        client = std::make_unique<HouseAdsClient>(settings, links);
        client->Initialize({});
    }
    void TearDown() override {
        // The client goes first, while the base fixture is still up: the reverse of the order in
        // SetUp.
        client.reset();
        UiFixture::TearDown();
    }
    // Adding 0.5 before the cast rounds to the nearest frame: a product such as 2.9 * 60 may land
    // just under 174 and would otherwise be cut to 173.
    void Seconds(double seconds) { Frame(static_cast<int>(seconds * 60 + 0.5)); }

    // Presses an object by name where it is drawn.
    void Press(const std::string& name) {
        Engine::GameObject* target = Engine::GameObject::Find(name);
        // A failed ASSERT leaves this helper but not the test that called it, so that test runs on
        // without its tap.
        ASSERT_NE(target, nullptr) << name;
        // The layout has to be current before the corners are read, or a newly created button
        // could be tapped where it is not drawn.
        Engine::UI::Canvas::ForceUpdateCanvases();
        auto corners = target->GetRectTransform()->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the object.
        script->Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        Play(2);
    }
    bool Exists(const std::string& name) {
        // An object that is inactive or waiting to be destroyed counts as gone, so a check right
        // after a close does not see the dying ad.
        Engine::GameObject* go = Engine::GameObject::Find(name);
        return go && go->ActiveInHierarchy() && !go->IsDestroyPending();
    }

    std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
    std::unique_ptr<HouseAdsClient> client;
};

TEST_F(HouseAdsClientTest, LoadsTakeTheirTimeAndFailWhenAsked) {
    struct Case {
        std::string unit;
        bool failLoads;
        bool loads;
    };
    const Case cases[] = {
        {"house-android-interstitial-1", false, true},
        {"house-android-interstitial-1", true, false},
        {"ca-app-pub-0000/1111", false, false},
    };
    for (const Case& c : cases) {
        // The client is shared by the cases, so the flag is set on each pass. The third case must
        // fail because of its unit id, not because of a flag left on by the second.
        client->SetFailLoads(c.failLoads);
        auto ad = client->CreateInterstitial(c.unit);
        int loaded = 0;
        std::string failure;
        auto a = ad->EventLoaded.Subscribe([&] { ++loaded; });
        auto b = ad->EventFailedToLoad.Subscribe([&](const std::string& error) { failure = error; });
        ad->Load({});
        // 27 frames are 0.45 s, just short of the load time; the 5 that follow make 32 frames, or
        // 0.53 s, just past it.
        Frame(27);
        EXPECT_EQ(loaded, 0) << c.unit;
        EXPECT_TRUE(failure.empty()) << "a failure takes its time too";
        Frame(5);
        EXPECT_EQ(loaded, c.loads ? 1 : 0) << c.unit;
        EXPECT_EQ(ad->IsLoaded(), c.loads);
        EXPECT_EQ(failure.empty(), c.loads) << failure;
    }
}

TEST_F(HouseAdsClientTest, InterstitialCloseButtonAppearsAfterThreeSeconds) {
    auto ad = client->CreateInterstitial("house-android-interstitial-1");
    int closed = 0;
    auto s = ad->EventClosed.Subscribe([&] { ++closed; });
    ad->Load({});
    Seconds(0.6);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    Frame();
    EXPECT_TRUE(Exists("InterstitialAd"));
    ASSERT_TRUE(client->Activity().Showing.has_value());
    EXPECT_EQ(*client->Activity().Showing, AdFormat::Interstitial);
    // 174 frames stay under the three seconds (180 frames) even with the frame already run; the
    // next 12 go past them.
    Seconds(2.9);
    EXPECT_FALSE(Exists("AdCloseButton"));
    Seconds(0.2);
    ASSERT_TRUE(Exists("AdCloseButton"));
    EXPECT_EQ(closed, 0);
    Press("AdCloseButton");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Exists("InterstitialAd"));
    EXPECT_FALSE(client->Activity().Showing.has_value());
    EXPECT_EQ(client->Activity().InterstitialsShown, 1);
    EXPECT_FALSE(ad->IsLoaded()) << "an ad is shown once";
}

TEST_F(HouseAdsClientTest, RewardedEarnsOnlyWhenItsCountdownEnds) {
    auto ad = client->CreateRewarded("house-android-rewarded-1");
    int rewards = 0, closes = 0;
    auto a = ad->EventRewardEarned.Subscribe([&] { ++rewards; });
    auto b = ad->EventClosed.Subscribe([&] { ++closes; });

    // Closed early: no reward.
    ad->Load({});
    Seconds(0.6);
    ad->Show();
    Frame();
    ASSERT_TRUE(Exists("RewardedAd"));
    EXPECT_TRUE(Exists("AdCloseButton")) << "a rewarded card may be closed at any time";
    ASSERT_NE(client->Screen(), nullptr);
    // The tolerance of 0.1 s is six frames, room for what has already run since Show.
    EXPECT_NEAR(client->Screen()->RemainingSeconds(), 15.0f, 0.1f);
    Seconds(10);
    EXPECT_NEAR(client->Screen()->RemainingSeconds(), 5.0f, 0.1f);
    Press("AdCloseButton");
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);

    // Watched to the end: one reward, then the close.
    ad->Load({});
    Seconds(0.6);
    ad->Show();
    // 894 frames of the 900 in a 15 s countdown, so the reward must still be out; 12 more pass the
    // end. The three seconds after that would expose a reward paid twice.
    Seconds(14.9);
    EXPECT_EQ(rewards, 0);
    Seconds(0.2);
    EXPECT_EQ(rewards, 1);
    Seconds(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(Exists("RewardedAd")) << "the player closes it";
    Press("AdCloseButton");
    EXPECT_EQ(closes, 2);
    // The card that was closed early counts as shown too.
    EXPECT_EQ(client->Activity().RewardedShown, 2);
}

TEST_F(HouseAdsClientTest, BannerStripCoversTheBottomEightPercent) {
    auto banner = client->CreateBanner("house-android-banner-1");
    banner->Load({});
    EXPECT_FALSE(client->Activity().BannerShown);
    Seconds(0.6);
    ASSERT_TRUE(client->Activity().BannerShown) << "a banner shows itself once loaded";
    Engine::GameObject* strip = Engine::GameObject::Find("BannerAd");
    ASSERT_NE(strip, nullptr);
    Engine::UI::Canvas::ForceUpdateCanvases();
    // Corner 0 is bottom left, 1 top left and 2 top right, with y growing upward from the bottom
    // edge, so the differences give the strip's height and width.
    auto corners = strip->GetRectTransform()->GetWorldCorners();
    EXPECT_NEAR(corners[0].y, 0, 0.5f);
    EXPECT_NEAR(corners[1].y - corners[0].y, kHeight * 0.08f, 0.5f);
    EXPECT_NEAR(corners[2].x - corners[0].x, kWidth, 0.5f);

    std::string first = client->Banner()->CardTitle();
    Seconds(21);
    EXPECT_NE(client->Banner()->CardTitle(), first) << "the strip rotates its cards";

    banner->Hide();
    EXPECT_FALSE(client->Activity().BannerShown);
    banner->Show();
    EXPECT_TRUE(client->Activity().BannerShown);
    // This counts appearances, not loads: one after the load and one for the Show that follows
    // Hide.
    EXPECT_EQ(client->Activity().BannersShown, 2);
}

TEST_F(HouseAdsClientTest, AppOpenIsPresentedOnceAndDismissedByItsClose) {
    std::shared_ptr<IAppOpenAd> ad;
    client->LoadAppOpen("house-android-appopen-1", AdOrientation::Portrait, {},
                        [&](std::shared_ptr<IAppOpenAd> loaded, const std::string&) { ad = loaded; });
    Seconds(0.6);
    ASSERT_NE(ad, nullptr);
    int presented = 0, dismissed = 0;
    std::string failed;
    auto a = ad->EventPresented.Subscribe([&] { ++presented; });
    auto b = ad->EventDismissed.Subscribe([&] { ++dismissed; });
    auto c = ad->EventFailedToPresent.Subscribe([&](const std::string& error) { failed = error; });
    ad->Show();
    // No frame has run yet, so the event must be raised inside Show itself.
    EXPECT_EQ(presented, 1);
    Frame();
    EXPECT_TRUE(Exists("AppOpenAd"));
    Seconds(3.1);
    Press("AdCloseButton");
    EXPECT_EQ(dismissed, 1);
    ad->Show();
    EXPECT_FALSE(failed.empty()) << "an app-open ad is shown once";
    EXPECT_EQ(presented, 1);
}

TEST_F(HouseAdsClientTest, OneFullScreenAdAtATime) {
    auto first = client->CreateInterstitial("house-android-interstitial-1");
    auto second = client->CreateRewarded("house-android-rewarded-1");
    first->Load({});
    second->Load({});
    Seconds(0.6);
    first->Show();
    // No frame runs between the two calls, so the first Show has to claim the screen at once for
    // the second to be refused.
    second->Show();
    Frame();
    EXPECT_EQ(client->Activity().RewardedShown, 0);
    EXPECT_TRUE(second->IsLoaded()) << "the refused one stays loaded for later";
}

TEST_F(HouseAdsClientTest, LibraryCardButtonClosesTheAd) {
    auto ad = client->CreateInterstitial("house-android-interstitial-1");
    int closed = 0;
    auto s = ad->EventClosed.Subscribe([&] { ++closed; });
    ad->Load({});
    Seconds(0.6);
    ad->Show();
    // Half a second is well before the close button is due, so the close can come from the action
    // button alone.
    Seconds(0.5);
    Press("AdActionButton");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(links->links.empty()) << "a stand-in card has no link";
}

}  // namespace
}  // namespace Platform::Ads
