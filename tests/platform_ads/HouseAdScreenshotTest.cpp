/*
 * Shows each kind of house ad through the client, advances a manual clock frame by frame and
 * renders the ads' canvas into an image. Loading takes no time in these settings, so one frame
 * after Load an ad can be shown. A few pixels are checked for brightness; the other shots are only
 * saved for looking at. Lobby and Shot both find the canvas by name, so they need an ad to have
 * been loaded first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ads/HouseAdViews.h"
#include "platform/ads/HouseAdsClient.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/net/ContentStore.h"
#include "tests/engine/EngineTestSupport.h"

namespace Platform::Ads {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// Each card drawn over a quiet stand-in for the lobby, as a player sees it.
// The pictures come from the content pack when one is built (QUILTORA_CONTENT_PACK
// or content/out under the source folder); without one the cards' own art shows.
class HouseAdScreenshotTest : public EngineTest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The clock and the screen size are set before the client starts, so that its timing and
        // layout begin from known values.
        clock = Engine::Time::UseManualClock();
        Engine::Screen::SetSize(kWidth, kHeight);
        HouseAdsSettings settings;
        settings.LoadSeconds = 0;
        // An explicit pack wins over one searched for below the source folder.
        if (const char* pack = std::getenv("QUILTORA_CONTENT_PACK")) {
            settings.ContentPack = pack;
        } else if (const char* source = std::getenv("QUILTORA_SOURCE_DIR")) {
            settings.ContentPack = ContentStore::FindLocalContentPack({source});
        }
        // With no pack found, a folder that doesn't exist makes the catalog fall back to its own
        // cards.
        if (settings.ContentPack.empty()) settings.ContentPack = "/nonexistent";
        client = std::make_unique<HouseAdsClient>(settings);
        client->Initialize({});
    }
    void TearDown() override {
        // The client goes first, while the clock and the graphics it was built on are still there.
        // The ads are locals of the tests and are already gone by now.
        client.reset();
        Engine::Time::UseClock(nullptr);
        GraphicsTest::TearDown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // One step is a sixtieth of a second, so Frames(60 * 4) is four seconds. Time moves
            // before the updates that read it, and destroyed objects leave at the end, which is
            // why one frame follows each Close.
            clock->Advance(1.0 / 60);
            Engine::Time::BeginFrame();
            Engine::UI::Canvas::ForceUpdateCanvases();
            Engine::SceneGraph::RunStartAndUpdate();
            Engine::SceneGraph::RunLateUpdate();
            Engine::SceneGraph::FlushDestroyed();
        }
    }

    // A stand-in lobby under the ads: cream paper and a few soft cards.
    void Lobby() {
        Engine::GameObject* canvas = Engine::GameObject::Find("HouseAdsCanvas");
        // A failure here ends only this helper; the test itself goes on.
        ASSERT_NE(canvas, nullptr);
        EngineTest::StandInLobby(canvas->GetTransform());
    }

    Engine::Image Shot(const std::string& name) {
        Engine::GameObject* canvas = Engine::GameObject::Find("HouseAdsCanvas");
        EXPECT_NE(canvas, nullptr);
        if (!canvas) return {};
        // Updates run after the layout within a frame, so the canvas is brought up to date once
        // more before it is drawn.
        Engine::UI::Canvas::ForceUpdateCanvases();
        auto image = Engine::Renderer::RenderToImage(canvas->GetRectTransform(), kWidth, kHeight,
                                                     Engine::Color::Hex(0xF6F1EA));
        EXPECT_TRUE(image.has_value());
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "house_ad_" + name);
        return *image;
    }
    static Engine::Color32 At(const Engine::Image& image, float fx, float fy) {
        // Scaling by the size minus one keeps 1.0 on the last pixel: 0.5 of 960 rows is row 479.
        // Row 0 is the bottom.
        return image.At(static_cast<int>(fx * static_cast<float>(image.width - 1)),
                        static_cast<int>(fy * static_cast<float>(image.height - 1)));
    }
    // The sum runs from 0 to 765, so a limit written as 3 * 170 means an average of 170 per
    // channel.
    static int Brightness(Engine::Color32 c) { return c.r + c.g + c.b; }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<HouseAdsClient> client;
};

TEST_F(HouseAdScreenshotTest, FullScreenCards) {
    auto interstitial = client->CreateInterstitial("house-android-interstitial-1");
    interstitial->Load({});
    Frames(1);
    Lobby();
    interstitial->Show();
    // Half a second in, the card is up; the 160 frames further down bring it past three seconds.
    Frames(30);
    Engine::Image early = Shot("interstitial_waiting");
    ASSERT_EQ(early.width, kWidth);
    // The lobby behind is dimmed; the card's middle is white.
    EXPECT_LT(Brightness(At(early, 0.02f, 0.5f)), 3 * 170);
    EXPECT_GT(Brightness(At(early, 0.2f, 0.2f)), 3 * 240) << EngineTest::Describe(At(early, 0.2f, 0.2f));
    Frames(160);
    Shot("interstitial");
    client->Screen()->Close();
    Frames(1);

    auto rewarded = client->CreateRewarded("house-android-rewarded-1");
    rewarded->Load({});
    Frames(1);
    rewarded->Show();
    Frames(60 * 4);
    Shot("rewarded_countdown");
    Frames(60 * 12);
    // The card must stay open after its countdown, here 16 seconds after Show, until it is closed.
    ASSERT_NE(client->Screen(), nullptr);
    EXPECT_TRUE(client->Screen()->RewardEarned());
    Shot("rewarded_earned");
    client->Screen()->Close();
    Frames(1);

    std::shared_ptr<IAppOpenAd> appOpen;
    client->LoadAppOpen("house-android-appopen-1", AdOrientation::Portrait, {},
                        [&](std::shared_ptr<IAppOpenAd> ad, const std::string&) { appOpen = ad; });
    Frames(1);
    ASSERT_NE(appOpen, nullptr);
    appOpen->Show();
    Frames(200);
    Shot("app_open");
}

TEST_F(HouseAdScreenshotTest, BannerStrip) {
    auto banner = client->CreateBanner("house-android-banner-1");
    banner->Load({});
    // There is no Show call for a banner; loading it is enough to put the strip up.
    Frames(1);
    Lobby();
    Frames(40);
    Engine::Image first = Shot("banner");
    ASSERT_EQ(first.width, kWidth);
    // Rows run bottom to top: the strip is white at the bottom, the lobby cream above it.
    EXPECT_GT(Brightness(At(first, 0.45f, 0.005f)), 3 * 245);
    Engine::Color32 above = At(first, 0.02f, 0.12f);
    EXPECT_LT(Brightness(above), 3 * 250) << EngineTest::Describe(above);
    client->Banner()->Rotate();
    Frames(40);
    Shot("banner_next");
}

}  // namespace
}  // namespace Platform::Ads
