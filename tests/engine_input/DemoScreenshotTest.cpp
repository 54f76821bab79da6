#include <filesystem>
#include <fstream>

#include "platform/engine/app/EngineDemo.h"
#include "platform/engine/app/demo/InteractiveDemoPage.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/sdl/GlWindow.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine_input/UiFixture.h"

namespace Engine::UI {
namespace {

// One window for the whole run: GL drivers keep bits of every context made.
Sdl::GlWindow* SharedWindow(std::string& error) {
    static std::string failure;
    static Sdl::GlWindow* shared = [] {
        Sdl::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        return Sdl::GlWindow::Create(options, &failure).release();
    }();
    error = failure;
    return shared;
}

// The interactive demo page drawn headless: what a player sees, checked by its pixels.
class DemoScreenshotTest : public Testing::UiFixture {
protected:
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        // A screen test without GL has checked nothing: that is a failure, not a skip.
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        UiFixture::SetUp();
        window->RefreshSize();  // the window's 540 × 960, not the fixture's screen
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({720, 1280});
        scaler->SetMatchWidthOrHeight(0);
        page = Demo::InteractiveDemoPage::Build(canvasObject->GetTransform());
        Frame(2);
    }
    void TearDown() override {
        if (!window) return;
        UiFixture::TearDown();
    }
    Engine::Image Shot(const std::string& name) {
        Canvas::ForceUpdateCanvases();
        Renderer::RenderFrame();
        auto image = Renderer::ReadScreen();
        EXPECT_TRUE(image.has_value());
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "interactive_" + name);
        return *image;
    }
    // The share of pixels in the band between heights fy0 and fy1 that differ
    // between two shots of the same size.
    static double ChangedShare(const Engine::Image& a, const Engine::Image& b, float fy0, float fy1) {
        if (a.width != b.width || a.height != b.height || a.width == 0) return 0;
        int y0 = static_cast<int>(fy0 * static_cast<float>(a.height)), y1 = static_cast<int>(fy1 * static_cast<float>(a.height));
        long changed = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < a.width; ++x, ++total) changed += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return total ? static_cast<double>(changed) / static_cast<double>(total) : 0;
    }
    static Color At(const Engine::Image& image, float fx, float fy) {
        return Color(image.At(static_cast<int>(fx * static_cast<float>(image.width - 1)),
                              static_cast<int>(fy * static_cast<float>(image.height - 1))));
    }

    Sdl::GlWindow* window = nullptr;
    GameObject* page = nullptr;
};

TEST_F(DemoScreenshotTest, PagesAndPopupDrawCleanly) {
    Engine::Image controls = Shot("controls");
    ASSERT_GT(controls.width, 0);
    // The cream background at the top corner, a white card in the middle, the accent button on it.
    Color corner = At(controls, 0.02f, 0.98f);
    EXPECT_NEAR(corner.r, 0xFB / 255.0f, 0.02f);
    EXPECT_NEAR(corner.b, 0xEE / 255.0f, 0.02f);
    Color card = At(controls, 0.5f, 0.45f);
    EXPECT_GT(card.r + card.g + card.b, 2.9f);

    auto* pager = page->GetComponentInChildren<HorizontalScrollSnap>();
    ASSERT_NE(pager, nullptr);
    script->Drag({420, 480}, {120, 490}, 8);
    Play(40);
    EXPECT_EQ(pager->CurrentPage(), 1);
    auto* grid = page->GetComponentInChildren<RecyclingGridView>();
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->ShownItemCount(), 6);
    EXPECT_LE(grid->ShownItemCount(), 18);
    Engine::Image gridShot = Shot("grid");
    const float before = grid->Content()->AnchoredPosition().y;
    ASSERT_NE(grid->GetShownItemByItemIndex(0), nullptr);
    script->Drag({270, 250}, {270, 650}, 10);
    Play(20);
    Engine::Image scrolledShot = Shot("grid_scrolled");
    // The drag moved the list on: the first row went out of view, and the picture shows other cells.
    EXPECT_GT(grid->Content()->AnchoredPosition().y, before + 200.0f);
    EXPECT_EQ(grid->GetShownItemByItemIndex(0), nullptr);
    EXPECT_GT(ChangedShare(gridShot, scrolledShot, 0.2f, 0.8f), 0.05);

    Demo::InteractiveDemoPage::OpenPopup(page);
    Frame(4);
    Engine::Image opening = Shot("popup_opening");
    // Part way through its fade: shown, half dimmed, not yet at full strength.
    Transform* popupTransform = page->GetTransform()->Find("Popup");
    ASSERT_NE(popupTransform, nullptr);
    EXPECT_TRUE(popupTransform->GetGameObject()->ActiveSelf());
    float fade = popupTransform->GetGameObject()->GetComponent<CanvasGroup>()->Alpha();
    EXPECT_GT(fade, 0.05f);
    EXPECT_LT(fade, 0.95f);
    Color halfDimmed = At(opening, 0.02f, 0.98f);
    EXPECT_LT(halfDimmed.r, corner.r - 0.02f);
    Frame(30);
    Engine::Image popup = Shot("popup");
    EXPECT_FLOAT_EQ(popupTransform->GetGameObject()->GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_LT(At(popup, 0.02f, 0.98f).r, halfDimmed.r - 0.02f);  // darker once fully faded in
    Color dimmed = At(popup, 0.02f, 0.98f);
    EXPECT_LT(dimmed.r, corner.r - 0.2f);  // the page behind is dimmed
    Color popupCard = At(popup, 0.5f, 0.6f);
    EXPECT_GT(popupCard.r + popupCard.g + popupCard.b, 2.9f);
}

TEST(EngineDemoArguments, DemoPageIsTakenOutOfTheArguments) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        int page;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{}, true, 1, {}},
        {{"--demo-page", "3"}, true, 3, {}},
        {{"--other", "--demo-page=2"}, true, 2, {"--other"}},
        {{"--demo-page", "0"}, false, 1, {}},
        {{"--demo-page", "5"}, false, 1, {}},
        {{"--demo-page", "two"}, false, 1, {}},
        {{"--demo-page"}, false, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        EngineDemo::Options options;
        std::string error;
        EXPECT_EQ(EngineDemo::TakeArguments(arguments, options, error), c.ok) << ::testing::PrintToString(c.arguments);
        if (!c.ok) {
            EXPECT_NE(error.find("--demo-page"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.page, c.page);
        EXPECT_EQ(arguments, c.rest);
    }
}

// The whole demo scene: the tab row switches between the sampler and the widgets.
class EngineDemoTabsTest : public Testing::UiFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(SharedWindow(error), nullptr) << "no GL: " << error;
        UiFixture::SetUp();
        setUp = true;
        SharedWindow(error)->RefreshSize();
        canvasObject->SetActive(false);  // the demo brings its own canvases
    }
    void TearDown() override {
        if (setUp) UiFixture::TearDown();
    }
    static bool Shown(const char* canvas) {
        GameObject* go = GameObject::Find(canvas);
        return go && go->ActiveSelf();
    }
    bool setUp = false;
};

TEST_F(EngineDemoTabsTest, TheTabsShowOnePageAtATime) {
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EngineDemo::Build(*SceneManager::GetActiveScene(), {});
    Frame(2);
    EXPECT_TRUE(Shown("Sampler Canvas"));
    EXPECT_FALSE(Shown("Widgets Canvas"));
    // The tab row spans the bottom; the widgets tab is its right half.
    const float w = static_cast<float>(Screen::Width());
    script->Click({w * 0.72f, 30});
    Play(2);
    EXPECT_FALSE(Shown("Sampler Canvas"));
    EXPECT_TRUE(Shown("Widgets Canvas"));
    script->Tap({w * 0.28f, 30});
    Play(2);
    EXPECT_TRUE(Shown("Sampler Canvas"));
    EXPECT_FALSE(Shown("Widgets Canvas"));
}

TEST_F(EngineDemoTabsTest, APageNumberOpensThatWidgetPage) {
    EngineDemo::Options options;
    options.page = 3;
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EngineDemo::Build(*SceneManager::GetActiveScene(), options);
    Frame(2);
    EXPECT_TRUE(Shown("Widgets Canvas"));
    EXPECT_FALSE(Shown("Sampler Canvas"));
    auto* pager = GameObject::Find("Widgets Canvas")->GetComponentInChildren<HorizontalScrollSnap>();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->CurrentPage(), 1);
}

}  // namespace
}  // namespace Engine::UI
