#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/device/DesktopLinkOpener.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "services/prompts/PromptPresenter.h"
#include "services/prompts/PromptViews.h"
#include "services/small/RateUs.h"
#include "services/small/VersionCheck.h"
#include "storage/StorageDataManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"

namespace Game {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// Both prompts drawn headless over a stand-in lobby, as a player sees them.
class PromptScreenshotTest : public EngineTest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        clock = Engine::Time::UseManualClock();
        Engine::Screen::SetSize(kWidth, kHeight);
        Engine::AssetCatalog::Clear();
        // Has to follow Clear, which would drop the templates; the services need them to show a
        // prompt.
        RegisterPromptTemplates();
    }
    void TearDown() override {
        Engine::AssetCatalog::Clear();
        Engine::Time::UseClock(nullptr);
        GraphicsTest::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before BeginFrame, so the frame sees a step of 1/60 s. Objects
            // destroyed during the update are removed at the end of the same frame.
            clock->Advance(1.0 / 60);
            Engine::Time::BeginFrame();
            Engine::UI::Canvas::ForceUpdateCanvases();
            Engine::SceneGraph::RunStartAndUpdate();
            Engine::SceneGraph::FlushDestroyed();
        }
    }
    static void Lobby(Engine::GameObject* prompt) {
        EngineTest::StandInLobby(prompt->GetTransform());
    }
    static Engine::Image Shot(Engine::GameObject* prompt, const std::string& name) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        auto image = Engine::Renderer::RenderToImage(prompt->GetRectTransform(), kWidth, kHeight,
                                                     Engine::Color::Hex(0xF6F1EA));
        EXPECT_TRUE(image.has_value());
        // An empty image lets the caller's ASSERT on the width end the test before any pixel is
        // read.
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "prompt_" + name);
        return *image;
    }
    static int Brightness(const Engine::Image& image, float fx, float fy) {
        // Fractions are scaled by size minus one, so 1.0 is the last pixel and stays in range: 0.2
        // of a width of 540 gives column 107. The sum runs from 0 for black to 765 for white.
        Engine::Color32 c = image.At(static_cast<int>(fx * static_cast<float>(image.width - 1)),
                                     static_cast<int>(fy * static_cast<float>(image.height - 1)));
        return c.r + c.g + c.b;
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::shared_ptr<Platform::DesktopLinkOpener> links = std::make_shared<Platform::DesktopLinkOpener>(true);
    std::shared_ptr<PromptPresenter> prompts = std::make_shared<PromptPresenter>();
};

TEST_F(PromptScreenshotTest, RateUsPrompt) {
    TestSupport::TempDir folder;
    auto storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(folder.Path());
    RateUs rateUs(prompts, storage, links, "https://store/quiltora");
    rateUs.ShowRateUs();
    Engine::GameObject* prompt = Engine::GameObject::Find("RateUsCanvas");
    ASSERT_NE(prompt, nullptr);
    Lobby(prompt);
    Frames(30);
    Engine::Image image = Shot(prompt, "rate_us");
    ASSERT_EQ(image.width, kWidth);
    // Two samples at half height: column 10 near the left edge shows the lobby and must sum below
    // 510, while column 107 lies on the card and must sum above 720.
    EXPECT_LT(Brightness(image, 0.02f, 0.5f), 3 * 170) << "the lobby behind is dimmed";
    EXPECT_GT(Brightness(image, 0.2f, 0.5f), 3 * 240) << "the card is white";
}

TEST_F(PromptScreenshotTest, UpdatePrompt) {
    VersionCheck check(prompts, links, "https://store/quiltora", "0.1.0");
    ASSERT_TRUE(check.CheckVersion("0.2.0"));
    Engine::GameObject* prompt = Engine::GameObject::Find("VersionCheckCanvas");
    ASSERT_NE(prompt, nullptr);
    Lobby(prompt);
    Frames(30);
    Engine::Image image = Shot(prompt, "version_check");
    ASSERT_EQ(image.width, kWidth);
    EXPECT_GT(Brightness(image, 0.2f, 0.5f), 3 * 240);
}

}  // namespace
}  // namespace Game
