// The pattern-complete window: the shelf move, the finished picture, save
// into the "Patterns" album at 10/8/5 pixels a cell, share, and back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/patterns/FileUtil.h"
#include "platform/device/Gallery.h"
#include "platform/device/IWallClock.h"
#include "platform/device/ShareSheet.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdl/GlWindow.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/capture/ObjectCapture.h"
#include "services/capture/ShareManager.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "storage/StorageDataManager.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/panels/NotificationPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/pattern_complete/PatternCompleteTemplate.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowController.h"
#include "tests/engine/EngineTestSupport.h"

namespace PatternCompleteTest {
namespace {

namespace fs = std::filesystem;
using Game::PatternCompleteWindowController;
using Game::PatternCompleteWindowData;
using Game::PatternCompleteWindowView;
using Game::WindowId;
using Game::Managers::LocalCategoriesManager;

using EngineTest::SharedWindow;

// 2026-12-25 09:30:00 local, fixed.
class FixedClock final : public Platform::IWallClock {
public:
    // Both calls return the same number, so there is no zone offset between them, and time stands
    // still however long a test runs.
    std::int64_t UtcNow() const override { return now; }
    std::int64_t LocalNow() const override { return now; }
    std::int64_t now = 1798191000;
};

// Where the run's data and pictures go; set before the services are made.
struct Folders {
    // Holds the patterns and the stored values, while the other folder takes what the app gives
    // out: the album and the shared picture. Keeping them apart means a pattern's source picture
    // cannot be mistaken for a saved one.
    TestSupport::TempDir data;
    TestSupport::TempDir pictures;
};
// Returns the pointer itself by reference, so SetUp and TearDown can assign through the call. It
// is null between tests, and BindServices dereferences it, so it must point to the test's folders
// before the services are bound.
Folders*& CurrentFolders() {
    static Folders* folders = nullptr;
    return folders;
}

class PatternCompleteWindowTest : public UiFrameworkTest::FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        c.Bind<MetaEngine::StorageData::StorageDataManager>(
            std::make_shared<MetaEngine::StorageData::StorageDataManager>(CurrentFolders()->data.Path()));
        c.BindInterfacesAndSelf<LocalCategoriesManager>();
        // The gallery manager works over a desktop gallery rooted in the temporary folder, so
        // saves produce real files that Saved() can list.
        c.BindInterfacesAndSelf<Game::Managers::NativeGalleryManager>(std::make_shared<Game::Managers::NativeGalleryManager>(
            std::make_shared<Platform::DesktopGallery>(CurrentFolders()->pictures.Path())));
        // Gets the fixture's own clipboard, so a test can read back the words that were shared.
        c.BindInterfaces<Platform::DesktopShareSheet, Platform::IShareSheet>(
            std::make_shared<Platform::DesktopShareSheet>(clipboard, CurrentFolders()->pictures.Path()));
        c.BindInterfacesAndSelf<MetaEngine::Share::ShareManager>();
        c.BindInterfaces<FixedClock, Platform::IWallClock>(clock);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::PatternCompleteScreen::RegisterModules(modules);
    }
    void SetUp() override {
        std::string error;
        // The window's pictures and captures need a GL context. Without one, SetUp stops here and
        // reports the reason.
        window = SharedWindow(error);
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        // Has to come before FrameworkTest::SetUp, during which BindServices reads it.
        CurrentFolders() = &folders;
        // The same root that FinishedPattern writes under, so the window finds the pattern's
        // source picture.
        PixelArtCore::FileUtil::SetPersistentDataPath(folders.data.Path());
        FrameworkTest::SetUp();
        window->RefreshSize();
        // Work posted to the main thread has to run on this one, since this is the thread that
        // calls Frame.
        Engine::MainThreadDispatcher::BindToCurrentThread();
        Game::Panels::RegisterPanelTemplates();
        Game::PatternCompleteScreen::RegisterTemplate();
        Common::ObjectCapture::RegisterTemplate();
        shelves = container.Resolve<LocalCategoriesManager>();
    }
    void TearDown() override {
        // The framework goes down first, while the data path and the folders its services were
        // given are still set.
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
        CurrentFolders() = nullptr;
    }

    // Runs frames until done() holds, or gives up after 20 s of real time and returns false, which
    // the caller turns into a failure. The condition is tested before the first frame, so one that
    // already holds costs nothing. The short sleep leaves time for work that goes on outside the
    // frame loop.
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }

    // A finished W x H pattern of two colours in stripes, with its source picture as N.jpg (PNG bytes).
    std::shared_ptr<PixelArtCore::GameData> FinishedPattern(std::int32_t id, std::int32_t width, std::int32_t height) {
        std::vector<std::int32_t> cells(static_cast<std::size_t>(width * height));
        // i % width is the column, so the stripes are vertical halves. With a width of 30, columns
        // 0 to 14 get colour 0 and columns 15 to 29 get colour 1, in every row.
        for (std::int32_t i = 0; i < width * height; ++i) cells[static_cast<std::size_t>(i)] = (i % width) < width / 2 ? 0 : 1;
        auto data = std::make_shared<PixelArtCore::PatternData>(
            cells, std::vector<Engine::Color32>{{220, 80, 60, 255}, {60, 110, 200, 255}}, width, height);
        auto progress = std::make_shared<PixelArtCore::ProgressData>(width, height);
        // The progress holds the pattern's own colour number for each cell, which is what makes
        // the work finished and correct, together with the 100 percent.
        progress->Pixels = cells;
        progress->Percents = 100;
        const fs::path folder = fs::path(folders.data.Path()) / "Patterns" / std::to_string(id);
        fs::create_directories(folder);
        // Four pixels a cell in plain grey: 30 by 20 cells give 120 by 80 pixels. Grey is neither
        // of the stripe colours, so a saved picture that shows the stripes cannot be a copy of
        // this source.
        auto png = Engine::ImageCodec::EncodePng(Engine::Image(width * 4, height * 4, {128, 128, 128, 255}));
        std::ofstream(folder / (std::to_string(id) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return std::make_shared<PixelArtCore::GameData>(nullptr, std::make_shared<PixelArtCore::PatternMeta>(id, width, height),
                                                        data, progress);
    }

    // Opens the window and waits until its picture is up, so callers can save or share straight
    // away. Returns null if the window did not open. The wait uses EXPECT because gtest's ASSERT
    // cannot be used in a function that returns a value. An empty close callback is the case of
    // opening from the lobby.
    PatternCompleteWindowView* OpenWith(std::shared_ptr<PixelArtCore::GameData> game, std::function<void()> close = {}) {
        Open(WindowId::PatternCompleteWindow, std::make_shared<PatternCompleteWindowData>(std::move(close), game));
        Frame(30);
        auto* view = View();
        if (view) {
            EXPECT_TRUE(FramesUntil([view] { return view->PictureShown(); }));
        }
        Frame(3);  // the thumbnail's pixels
        return view;
    }
    PatternCompleteWindowView* View() {
        auto* window = manager->GetWindowViewById(WindowId::PatternCompleteWindow);
        return window ? window->GetGameObject()->GetComponent<PatternCompleteWindowView>() : nullptr;
    }
    // Null when the window is not open, has no controllers, or its first controller is of another
    // type. It relies on the screen's own controller being the first one.
    PatternCompleteWindowController* Controller() {
        auto* window = manager->GetWindowViewById(WindowId::PatternCompleteWindow);
        if (!window || window->Controllers().empty()) return nullptr;
        return dynamic_cast<PatternCompleteWindowController*>(window->Controllers().front().get());
    }
    std::vector<fs::path> Saved() const {
        std::vector<fs::path> files;
        const fs::path album = fs::path(folders.pictures.Path()) / "Patterns";
        // There may be no album before the first save, and that counts as no pictures.
        if (!fs::exists(album)) return files;
        // Finished pictures only, not a save's hidden temporary.
        for (const auto& entry : fs::directory_iterator(album))
            if (entry.path().extension() == ".png" && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        // Directory order is unspecified, so the files are sorted. A dot sorts before an
        // underscore, so the plain name comes before the one ending in _2, and _2 before _3. That
        // makes the last entry the newest save.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Gives an empty string unless the panel is open with a text. The open check matters because
    // the panel's view may exist while it is closed, and an old message must not count.
    std::string NotificationText() {
        auto* panel = manager->GetAPanelViewById(WindowId::NotificationPanel);
        if (!panel || !manager->IsPanelOpen(WindowId::NotificationPanel)) return "";
        auto* view = panel->GetGameObject()->GetComponent<Game::NotificationPanelView>();
        return view && view->NotificationText() ? view->NotificationText()->GetText() : "";
    }

    Folders folders;
    std::shared_ptr<Platform::MemoryClipboard> clipboard = std::make_shared<Platform::MemoryClipboard>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
    std::shared_ptr<LocalCategoriesManager> shelves;
    // Borrowed from the shared test window and not released here.
    Engine::Sdl::GlWindow* window = nullptr;
};

TEST_F(PatternCompleteWindowTest, OpeningMovesTheShelfOnlyForAPatternInProgressAndShowsThePicture) {
    shelves->AddMyWorkItem(7);
    auto* view = OpenWith(FinishedPattern(7, 30, 20));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(shelves->IsInProgress(7));
    EXPECT_TRUE(shelves->IsComplete(7));
    // The picture at the pattern's proportions, opaque.
    auto* fitter = view->PreviewContainer()->GetGameObject()->GetComponent<Engine::UI::RatioFitter>();
    ASSERT_NE(fitter, nullptr);
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 1.5f);
    EXPECT_EQ(view->ImgProgress()->GetColor().a, 1.0f);
    manager->CloseWindowById(WindowId::PatternCompleteWindow);
    // Lets the closing finish before the same window is opened again below.
    Frame(30);

    // Not in progress: not added to "Complete".
    OpenWith(FinishedPattern(8, 30, 20));
    // Pattern 8 was never put on a shelf, so opening its window must leave it on neither.
    EXPECT_FALSE(shelves->IsComplete(8));
    EXPECT_FALSE(shelves->IsInProgress(8));
}

TEST_F(PatternCompleteWindowTest, SavesArePngsInThePatternsAlbumAtTenEightOrFivePixelsACell) {
    // Larger patterns get fewer pixels a cell: 60 * 10 = 600, 120 * 8 = 960 by 80 * 8 = 640, and
    // 250 * 5 = 1250. There is one case for each scale; the sizes at which the scale changes are
    // not tested here.
    const struct {
        std::int32_t width, height, pixelsWide, pixelsHigh;
    } cases[] = {{120, 80, 960, 640}, {60, 60, 600, 600}, {250, 250, 1250, 1250}};
    std::int32_t id = 20;
    std::size_t saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_NE(OpenWith(FinishedPattern(++id, c.width, c.height)), nullptr);
        Controller()->SaveImage();
        // The capture and the writing take some frames. Saved() skips hidden temporaries, so the
        // count rises only when the finished file has its final name.
        ASSERT_TRUE(FramesUntil([&] { return Saved().size() == saved + 1; }));
        ++saved;
        std::string error;
        const auto files = Saved();
        // The last in sorted order is the picture just saved, as the clock is fixed and only the
        // number at the end grows.
        auto image = Engine::ImageCodec::Load(files.back().string(), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, c.pixelsWide);
        EXPECT_EQ(image->height, c.pixelsHigh);
        // The stripes of the finished pattern, left red, right blue, each cell a block.
        EXPECT_EQ(image->At(2, c.pixelsHigh / 2), (Engine::Color32{220, 80, 60, 255}));
        // Three pixels in from the right edge is still inside the last cell at the smallest scale:
        // for 1250 pixels, x = 1247 falls in column 1247 / 5 = 249, the last of 250.
        EXPECT_EQ(image->At(c.pixelsWide - 3, c.pixelsHigh / 2), (Engine::Color32{60, 110, 200, 255}));
        EXPECT_TRUE(FramesUntil([&] { return NotificationText() == "Saved to gallery"; }));
        manager->CloseWindowById(WindowId::PatternCompleteWindow);
        Frame(30);
    }
    // The first name is "Pattern_" and the local date and time; a later save in the same
    // second keeps the earlier one.
    const auto files = Saved();
    // All three saves fall in the same fixed second, so their names clash on purpose: none may be
    // overwritten, and the second and third get _2 and _3.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].filename(), "Pattern_2026-12-25_09-30-00.png");
    EXPECT_EQ(files[1].filename(), "Pattern_2026-12-25_09-30-00_2.png");
    EXPECT_EQ(files[2].filename(), "Pattern_2026-12-25_09-30-00_3.png");
}

TEST_F(PatternCompleteWindowTest, SaveWhileAnotherCaptureRunsSavesNothingAndSaysNothing) {
    ASSERT_NE(OpenWith(FinishedPattern(31, 40, 40)), nullptr);
    int other = 0;
    // Started first, so that this capture is still running when SaveImage asks for its own.
    Common::ObjectCapture::TakeScreenshotFromTarget(View()->PreviewContainer(), 10, 10,
                                                    [&other](std::shared_ptr<Engine::Texture2D>) { ++other; });
    Controller()->SaveImage();
    // A fixed wait, because a refused save leaves nothing to poll for.
    Frame(40);
    // The capture that was running still finishes, and calls back exactly once.
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(Saved().empty());
    EXPECT_EQ(NotificationText(), "");
}

TEST_F(PatternCompleteWindowTest, ShareSavesImagePngCopiesTheWordsAndSaysWhere) {
    ASSERT_NE(OpenWith(FinishedPattern(41, 60, 40)), nullptr);
    Controller()->ShareImage();
    const fs::path shared = fs::path(folders.pictures.Path()) / "Quiltora" / "Image.png";
    // The shared picture has a fixed name, unlike the saves, so the test can wait for one known
    // path.
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(shared); }));
    std::string error;
    auto image = Engine::ImageCodec::Load(shared.string(), &error);
    ASSERT_TRUE(image) << error;
    // Sharing uses the same scale as saving: 60 * 10 = 600 by 40 * 10 = 400.
    EXPECT_EQ(image->width, 600);
    EXPECT_EQ(image->height, 400);
    EXPECT_EQ(clipboard->GetText(), "Create beauty with Quiltora! https://quiltora.app/get/android");
    // Only the path is looked for, so the wording around it can change without breaking this test.
    EXPECT_TRUE(FramesUntil([&] { return NotificationText().find(shared.string()) != std::string::npos; }));
}

TEST_F(PatternCompleteWindowTest, BackClosesThenRunsTheCloseCallbackOnceOrNothing) {
    int closed = 0;
    ASSERT_NE(OpenWith(FinishedPattern(51, 20, 20), [&closed] { ++closed; }), nullptr);
    Controller()->Close();
    // Read before any frame runs, so the callback is called within Close() itself. The window's
    // view is checked only after 30 more frames.
    EXPECT_EQ(closed, 1);
    Frame(30);
    EXPECT_EQ(manager->GetWindowViewById(WindowId::PatternCompleteWindow), nullptr);

    // Opened from the lobby: no callback, nothing further.
    ASSERT_NE(OpenWith(FinishedPattern(52, 20, 20)), nullptr);
    Controller()->Close();
    Frame(30);
    EXPECT_EQ(manager->GetWindowViewById(WindowId::PatternCompleteWindow), nullptr);
    // Still one: the callback of the first opening was not kept and run again when the second
    // window closed.
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace PatternCompleteTest
