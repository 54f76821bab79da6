/*
 * Opens the pattern settings window over a painted landscape at three screen sizes and judges the
 * rendered frame by sampling its pixels. SetUp needs a GL window and installed fonts before it
 * starts the framework fixture. The test then sets the sliders, quantizes, runs frames until the
 * picture settles, and has Shot render, read back and save the screen. The checks compare spots of
 * that picture with the kit's colours, and one shot with the next.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/patterns/FileUtil.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/sdl/GlWindow.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/framework/ScreenKit.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowData.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowView.h"
#include "tests/engine/EngineTestSupport.h"

namespace PatternSettingsTest {
namespace {

using Game::WindowId;
namespace Kit = Game::ScreenKit;

using EngineTest::SharedWindow;

// A small landscape: sky getting warmer to the horizon, a sun, green hills.
Engine::Image Landscape(int width, int height) {
    Engine::Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
            // The ridge lies between 0.19 and 0.45 of the height, as the two sine waves add at
            // most 0.13 to 0.32 or take it away. Row 0 is the bottom of the picture, so a small v
            // is ground.
            const float hill = 0.32f + 0.08f * std::sin(u * 7.0f) + 0.05f * std::sin(u * 17.0f + 1.0f);
            Engine::Color32 c;
            if (v < hill) {
                c = {static_cast<std::uint8_t>(70 + 60 * v), static_cast<std::uint8_t>(130 + 90 * v), 90, 255};
            } else {
                const float du = u - 0.65f, dv = v - 0.62f;
                // An ellipse: 0.012 is reached at du = 0.11 across but at dv = 0.2 up or down,
                // because dv counts only 0.3. In a 900 x 1200 picture that is about 99 pixels
                // sideways and 240 upwards.
                if (du * du + dv * dv * 0.3f < 0.012f) {
                    c = {250, 210, 120, 255};
                } else {
                    c = {static_cast<std::uint8_t>(250 - 120 * v), static_cast<std::uint8_t>(170 + 40 * v),
                         static_cast<std::uint8_t>(150 + 100 * v), 255};
                }
            }
            picture.At(x, y) = c;
        }
    }
    return picture;
}

// The window drawn headless at three screen sizes, looked at by its pixels.
class PatternSettingsScreenshotTest : public UiFrameworkTest::FrameworkTest {
protected:
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::PatternSettings::RegisterPatternSettingsModules(modules);
    }
    void SetUp() override {
        std::string error;
        // The window stays a borrowed pointer; the fixture never deletes it. It has to exist
        // before the base SetUp runs, and a failed assertion here leaves SetUp at once.
        window = SharedWindow(error);
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        std::string fonts;
        ASSERT_TRUE(Engine::UI::FontLibrary::CheckInstalled(&fonts)) << fonts;
        FrameworkTest::SetUp();
        ScaleCanvasLikeThePhone();
        Game::Panels::RegisterPanelTemplates();
        Game::PatternSettings::RegisterPatternSettingsTemplate();
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
    }
    void TearDown() override {
        // Without a window SetUp stopped before the base fixture was set up, so there is nothing
        // to tear down.
        if (!window) return;
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
    }

    // Canvases are updated first so that the frame shows slider changes made since the last one. A
    // failed read gives an empty image, which the size assertions in the test catch; EXPECT is
    // used because ASSERT can't leave a function that returns a value.
    Engine::Image Shot(const std::string& name) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        Engine::Renderer::RenderFrame();
        auto image = Engine::Renderer::ReadScreen();
        EXPECT_TRUE(image.has_value());
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "pattern_settings_" + name);
        return *image;
    }
    static Engine::Color At(const Engine::Image& image, float fx, float fy) {
        return EngineTest::ScreenColorAt(image, fx, fy);
    }
    // Compares channel by channel and ignores alpha; 0.04 is about 10 steps of 255.
    static bool Near(Engine::Color a, Engine::Color b, float tolerance = 0.04f) {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
    }

    Engine::Sdl::GlWindow* window = nullptr;
    TestSupport::TempDir dataDir;
};

TEST_F(PatternSettingsScreenshotTest, TheLargePreviewAndTheControlsShowAtEverySize) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{540, 960}, {1080, 2400}, {768, 1024}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ASSERT_TRUE(window->Resize(size.w, size.h));
        window->RefreshSize();
        Frame();
        manager->OpenWindow(WindowId::PatternSettingsWindow,
                            std::make_shared<Game::PatternSettingsWindowData>(
                                3, Engine::Texture2D::FromImage(Landscape(900, 1200))));
        Frame(40);
        auto* root = manager->GetWindowViewById(WindowId::PatternSettingsWindow);
        ASSERT_NE(root, nullptr);
        auto* view = root->GetGameObject()->GetComponent<Game::PatternSettingsWindowView>();
        view->GetParts().SizeSlider->SetValue(48);
        view->GetParts().ColorsAmountSlider->SetValue(10);
        // Setting the size and colour sliders from code doesn't rebuild the grid, so one call here
        // applies both values.
        view->Quantize();
        view->GetParts().ContrastSlider->SetValue(30);
        Frame();
        const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
        Engine::Image shot = Shot(name);
        ASSERT_EQ(shot.width, size.w);
        ASSERT_EQ(shot.height, size.h);

        // Paper at the top corner, the pattern in the middle of the preview, the play button's accent near the bottom.
        EXPECT_TRUE(Near(At(shot, 0.02f, 0.01f), Kit::kPaper));
        const Engine::Color middle = At(shot, 0.5f, 0.3f);
        EXPECT_FALSE(Near(middle, Kit::kPaper, 0.08f));
        EXPECT_FALSE(Near(middle, Kit::kCard, 0.08f));
        bool accent = false;
        // The button's height on screen differs with the screen size, so a column is scanned
        // downwards until the accent turns up. A step of 0.005 is about 5 rows of 960 and 12 of
        // 2400.
        for (float y = 0.85f; y < 0.99f && !accent; y += 0.005f) accent = Near(At(shot, 0.5f, y), Kit::kAccent, 0.06f);
        EXPECT_TRUE(accent) << "no play button near the bottom";

        // A stronger contrast changes the preview on screen at once.
        view->GetParts().ContrastSlider->SetValue(100);
        Frame();
        Engine::Image stronger = Shot(name + "_contrast");
        int changed = 0;
        // Each 97th pixel is compared, and more than a twentieth of them must differ: at 540 x 960
        // that is over 267 of some 5345 samples. Both shots need the same size, as they share the
        // index.
        for (std::size_t i = 0; i < shot.pixels.size(); i += 97) changed += shot.pixels[i] != stronger.pixels[i];
        EXPECT_GT(changed, static_cast<int>(shot.pixels.size() / 97 / 20));

        // The window has to be gone before the next size opens it again with a new picture.
        manager->CloseAllWindows();
        Frame(40);
    }
}

}  // namespace
}  // namespace PatternSettingsTest
