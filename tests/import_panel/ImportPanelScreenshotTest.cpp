/*
 * Draws the import panel and the gallery picker with the real renderer and checks a few colours in
 * the pixels read back. SetUp needs a GL window and installed fonts, points storage, pattern data
 * and gallery at temporary folders, and registers the panel templates. The test stores four photos
 * as already imported, puts four more pictures in the gallery, then opens, photographs and closes
 * both views at each screen size. Photos are loaded on worker threads, so the waits count real
 * time as well as game time. Each shot is also saved as a screenshot.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/managers/SessionManager.h"
#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "platform/device/Gallery.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/sdl/GlWindow.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/SessionKeys.h"
#include "storage/records/StorageKeys.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/framework/ScreenKit.h"
#include "ui/screens/import_panel/ImportPanelTemplates.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "tests/engine/EngineTestSupport.h"

namespace ImportPanelTest {
namespace {

namespace fs = std::filesystem;
using Game::WindowId;
namespace Kit = Game::ScreenKit;

using EngineTest::SharedWindow;

// A soft two-colour picture: a sky and a field with a round sun.
Engine::Image Scene(Engine::Color32 sky, Engine::Color32 field, int width, int height) {
    Engine::Image image(width, height, sky);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The sun's radius is the root of 0.02 times the width, about 0.14 of it. In a 300 x
            // 400 picture it is centred at (210, 260) with radius 42, clear of the field, which
            // ends at row 160.
            const float dx = x - width * 0.7f, dy = y - height * 0.65f;
            if (y < height * 0.4f) image.At(x, y) = field;
            else if (dx * dx + dy * dy < width * width * 0.02f) image.At(x, y) = {250, 214, 120, 255};
        }
    return image;
}

void WritePng(const std::string& path, const Engine::Image& image, int ageSeconds) {
    // An output stream creates no folders, and a photo's own pattern folder does not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    auto png = Engine::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png.has_value());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Setting the time back gives the gallery pictures a definite order by age, which writing them
    // within the same moment would not.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// The panel and the picker drawn headless at three screen sizes.
class ImportPanelScreenshotTest : public UiFrameworkTest::FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(prefsDir.Path());
        c.Bind<MetaEngine::StorageData::StorageDataManager>(storage);
        c.BindInterfacesAndSelf<Game::Managers::SessionManager>();
        c.BindInterfacesAndSelf<Game::Managers::LocalCategoriesManager>();
        // The gallery reads the test's own folder, so the pictures on the machine running the test
        // play no part.
        gallery = std::make_shared<Game::Managers::NativeGalleryManager>(std::make_shared<Platform::DesktopGallery>(picturesDir.Path()));
        c.BindInterfacesAndSelf<Game::Managers::NativeGalleryManager>(gallery);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::ImportPanel::RegisterImportPanelModules(modules);
    }
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        // A failed ASSERT returns from SetUp before the base fixture is set up, and the test body
        // is then skipped.
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        std::string fonts;
        ASSERT_TRUE(Engine::UI::FontLibrary::CheckInstalled(&fonts)) << fonts;
        // Set before the base SetUp, so that whatever it starts already finds the temporary
        // folder; TearDown resets it only after the base has finished.
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
        FrameworkTest::SetUp();
        Engine::MainThreadDispatcher::BindToCurrentThread();
        ScaleCanvasLikeThePhone();
        Engine::GameObject* paper = Kit::Node("Background", canvasObject->GetTransform());
        Kit::Stretch(paper);
        // As first sibling the paper lies behind everything else on the canvas, and the shots have
        // a known background colour.
        paper->GetTransform()->SetAsFirstSibling();
        paper->AddComponent<Engine::UI::Image>()->SetColor(Kit::kPaper);
        Game::Panels::RegisterPanelTemplates();
        Game::ImportPanel::RegisterImportPanelTemplate();
        gallery->SetPickerParent(layers.Panels->GetTransform());
    }
    void TearDown() override {
        // googletest calls TearDown even when SetUp failed. A null window means the base SetUp
        // never ran, so there is nothing to undo.
        if (!window) return;
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
    }
    // At least `seconds` of game time and of real time (the workers' share), however slow the machine.
    void Settle(double seconds) {
        // The end is fixed before the frames run, so their real time counts. If Settle(0.6) plays
        // its game time in 50 ms, the loop goes on for the other 550 ms, running frames so that
        // finished loads are taken up.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        Seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
    }
    // Frames until every listed photo's card shows its picture (read on workers), ten seconds at most.
    bool PhotosShown(const std::vector<std::int32_t>& ids) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            bool all = true;
            for (std::int32_t id : ids) {
                // Cards are looked up again on each pass, since a card may not exist yet or may
                // have been rebuilt. A missing card, a card without a RawImage and a RawImage
                // without a texture all count as not shown.
                Engine::GameObject* card = Engine::GameObject::Find("Photo_" + std::to_string(id));
                auto* raw = card ? card->GetComponentInChildren<Engine::UI::RawImage>() : nullptr;
                all = all && raw && raw->GetTexture();
            }
            if (all) return true;
            // The time is checked after the cards, so they are looked at once even if the deadline
            // has already passed.
            if (std::chrono::steady_clock::now() > deadline) return false;
            Settle(0.05);
        }
    }
    Engine::Image Shot(const std::string& name) {
        // Brings the layout up to date first, so the shot shows the current state and not that of
        // the last frame.
        Engine::UI::Canvas::ForceUpdateCanvases();
        Engine::Renderer::RenderFrame();
        auto image = Engine::Renderer::ReadScreen();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(image.has_value());
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "import_panel_" + name);
        return *image;
    }
    static Engine::Color At(const Engine::Image& image, float fx, float fy) {
        return EngineTest::ScreenColorAt(image, fx, fy);
    }
    // Compares red, green and blue one by one and ignores alpha. The default 0.05 is just under 13
    // steps of 255.
    static bool Near(Engine::Color a, Engine::Color b, float tolerance = 0.05f) {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
    }

    // Not deleted here: the window comes from SharedWindow. It stays null until SetUp gets one,
    // which TearDown relies on.
    Engine::Sdl::GlWindow* window = nullptr;
    TestSupport::TempDir dataDir, prefsDir, picturesDir;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage;
    std::shared_ptr<Game::Managers::NativeGalleryManager> gallery;
};

TEST_F(ImportPanelScreenshotTest, ThePanelWithPhotosAndThePickerShowAtEverySize) {
    const Engine::Color32 skies[] = {{160, 200, 236, 255}, {246, 196, 170, 255}, {190, 180, 230, 255}, {170, 220, 210, 255}};
    const Engine::Color32 fields[] = {{110, 170, 120, 255}, {200, 120, 90, 255}, {120, 110, 170, 255}, {90, 150, 160, 255}};
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        const std::int32_t id = 100000 + i;
        ids.push_back(id);
        WritePng(PixelArtCore::PatternFolder::SourcePicturePath(id), Scene(skies[i], fields[i], 300 + 60 * i, 400), 0);
        // The skies run in reverse order, so a gallery picture differs from the imported photo of
        // the same number. The ages are 0, 100, 200 and 300 seconds.
        WritePng(picturesDir.Path() + "/pic" + std::to_string(i) + ".png", Scene(skies[3 - i], fields[i], 400, 300), 100 * i);
    }
    // Stored before the categories manager is initialised, so that the photos are there when it
    // starts.
    storage->Set<std::vector<std::int32_t>>(Game::StorageKeys::kImportItems, ids);
    container.Resolve<Game::Managers::LocalCategoriesManager>()->Initialize();
    container.Resolve<Game::Managers::SessionManager>()->SetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, true);

    struct Size {
        int w, h;
    };
    // Width to height is 0.56, 0.45 and 0.75: a common phone, a very tall one and a tablet.
    for (const Size& size : {Size{540, 960}, Size{1080, 2400}, Size{768, 1024}}) {
        const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->Resize(size.w, size.h));
        window->RefreshSize();
        manager->OpenPanel(WindowId::ImportPanel);
        Settle(0.6);
        ASSERT_TRUE(PhotosShown(ids));
        Engine::Image panel = Shot(name);
        // Checks that the resize reached the picture read back; the positions below are fractions
        // of it, measured from the top left.
        ASSERT_EQ(panel.width, size.w);
        // The card's paper in the middle band, the accent import button near the bottom.
        bool accent = false;
        // Three columns are tried on each row, so a label or icon covering the button at one of
        // them does not hide its colour.
        for (float y = 0.8f; y < 0.97f && !accent; y += 0.004f)
            for (float x : {0.3f, 0.62f, 0.7f}) accent = accent || Near(At(panel, x, y), Kit::kAccent, 0.07f);
        EXPECT_TRUE(accent) << "no import button";
        // The first photo's sky shows in its card at the top left of the list.
        bool photo = false;
        // The tolerance of 0.03 is under 8 steps of 255. The nearest other sky, the fourth, is 26
        // steps away in blue, so another photo's card cannot pass for the first.
        for (float y = 0.15f; y < 0.45f && !photo; y += 0.005f)
            for (float x = 0.1f; x < 0.45f && !photo; x += 0.01f) photo = Near(At(panel, x, y), Engine::Color(skies[0]), 0.03f);
        EXPECT_TRUE(photo) << "the first photo is not shown";

        bool picked = false;
        // The callback holds a reference to the local flag, so the pick has to end within this
        // pass of the loop. CancelPick must answer it as well, which is why the flag is true below
        // though no picture was chosen.
        gallery->GetImage([&](const Game::Managers::PickedPicture&) { picked = true; });
        Settle(0.6);
        Engine::Image picker = Shot(name + "_picker");
        EXPECT_NE(Engine::GameObject::Find("Picture_3"), nullptr);
        EXPECT_TRUE(Near(At(picker, 0.5f, 0.5f), Kit::kPaper, 0.3f) || !Near(At(picker, 0.5f, 0.5f), Kit::kInk, 0.1f));
        gallery->CancelPick();
        EXPECT_TRUE(picked);
        // Closed before the next resize, so that the panel is opened afresh at each size.
        manager->CloseAllPanels();
        Settle(0.4);
    }
}

}  // namespace
}  // namespace ImportPanelTest
