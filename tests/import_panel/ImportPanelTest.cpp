/*
 * Drives the import panel as a player would, by taps and dropped files, and checks what ends up on
 * disk, in storage and on screen. Each test fills a temporary gallery folder, opens the panel and
 * starts an import; Controller()->IsBusy() tells when the work, partly done on other threads, has
 * ended. The rule behind most tests is that an id is used up, and the photo listed, only once the
 * picture has been written. A fake advert service stands in for the real one, so the tests decide
 * when a reward comes.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/IAdsManager.h"
#include "backend/managers/SessionManager.h"
#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "platform/device/Gallery.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/SessionKeys.h"
#include "storage/records/StorageKeys.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/import_panel/ImportPanelController.h"
#include "ui/screens/import_panel/ImportPanelTemplates.h"
#include "ui/screens/panels/NotificationPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowView.h"

namespace ImportPanelTest {
namespace {

namespace fs = std::filesystem;
using Game::WindowId;

// Rewarded adverts the test grants or withholds.
class FakeAds final : public Game::IAdsManager {
public:
    bool NeedToShowAds() const override { return false; }
    void SetNeedToShowAds(bool) override {}
    // An advert is always ready, so the gate in front of the picker can always show one.
    bool IsRewardedAvailable() override { return true; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    // Only keeps the success callback, so an advert stays unrewarded until the test calls Reward.
    // Showing another one replaces the callback, and the first is never run, as when a player
    // closes an advert early. The failure callback is dropped.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()>) override {
        ++shown;
        success = std::move(onSuccess);
    }
    void ShowAppOpenAd() override {}
    void Reward() {
        // The callback is moved out before it runs, so it may show another advert without
        // overwriting itself. With no advert shown it is empty and nothing happens.
        if (auto s = std::move(success)) s();
    }
    int shown = 0;
    std::function<void()> success;
};

// A picture file of its own colour, written `ageSeconds` ago.
void WritePicture(const std::string& path, Engine::Color32 color, int ageSeconds, int width = 90, int height = 120) {
    fs::create_directories(fs::path(path).parent_path());
    auto png = Engine::ImageCodec::EncodePng(Engine::Image(width, height, color));
    ASSERT_TRUE(png.has_value());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // The gallery lists the newest picture first, so the age decides which one becomes Picture_0.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

class ImportPanelTest : public UiFrameworkTest::FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        c.Bind<MetaEngine::DataHolder::DataHolderManager>();
        storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(prefsDir.Path());
        c.Bind<MetaEngine::StorageData::StorageDataManager>(storage);
        c.BindInterfacesAndSelf<Game::Managers::SessionManager>();
        c.BindInterfacesAndSelf<Game::Managers::LocalCategoriesManager>();
        c.BindInterfaces<FakeAds, Game::IAdsManager>(ads);
        gallery = std::make_shared<Game::Managers::NativeGalleryManager>(std::make_shared<Platform::DesktopGallery>(picturesDir.Path()));
        c.BindInterfacesAndSelf<Game::Managers::NativeGalleryManager>(gallery);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::ImportPanel::RegisterImportPanelModules(modules);
        // Needed for the test that taps a photo, which leads on to the pattern settings window.
        Game::PatternSettings::RegisterPatternSettingsModules(modules);
    }
    void SetUp() override {
        // Set before the base SetUp, so nothing it starts can see another data folder.
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
        FrameworkTest::SetUp();
        Engine::MainThreadDispatcher::BindToCurrentThread();
        Game::Panels::RegisterPanelTemplates();
        Game::ImportPanel::RegisterImportPanelTemplate();
        Game::PatternSettings::RegisterPatternSettingsTemplate();
        session = container.Resolve<Game::Managers::SessionManager>();
        categories = container.Resolve<Game::Managers::LocalCategoriesManager>();
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
    }

    template <class F>
    bool FramesUntil(F done) {
        // Real time and not game time, because worker threads need the clock to move on. The
        // condition is tested before the first frame, so one that already holds costs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The short sleep leaves the processor to the workers; the frame after it lets the
            // main thread take up their results.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }
    void OpenPanel(bool adGate = false) {
        // Written before the panel opens, so the panel starts with the gate as the test wants it.
        // It is off by default, and most tests reach the picker without an advert.
        session->SetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, adGate);
        manager->OpenPanel(WindowId::ImportPanel);
        Frame(30);
    }
    Game::ImportPanelController* Controller() {
        auto* view = manager->GetAPanelViewById(WindowId::ImportPanel);
        // Null while the panel is not open or has no controller. It is looked up anew on each
        // call, so no test keeps a pointer to a controller that has gone.
        if (!view || view->Controllers().empty()) return nullptr;
        return dynamic_cast<Game::ImportPanelController*>(view->Controllers().front().get());
    }
    Game::ImportPanelView* View() {
        auto* view = manager->GetAPanelViewById(WindowId::ImportPanel);
        return view ? view->GetGameObject()->GetComponent<Game::ImportPanelView>() : nullptr;
    }
    void TapNamed(const std::string& name) {
        Engine::GameObject* go = Engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        // Corners 0 and 2 are diagonal, so their mean is the centre. It is turned into screen
        // coordinates because the tap goes through the scripted input like a real one, not
        // straight to the button's handler.
        const auto corners = go->GetRectTransform()->GetWorldCorners();
        const Engine::Vector3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
        const Engine::Vector3 p = Engine::UI::RectTransformUtility::WorldToScreenPoint(
            Engine::UI::RectTransformUtility::CameraFor(go->GetRectTransform()), centre);
        script->Tap({p.x, p.y});
        Play(2);
    }
    // Taps import and picks the picker's picture `name`; false if the picker never showed it.
    bool ImportByPicker(const std::string& name) {
        TapNamed("ImportButton");
        // The controller must be busy as soon as the button is tapped. If the advert gate holds
        // the import back, this returns false at once instead of waiting ten seconds for a picker.
        if (!Controller()->IsBusy()) return false;
        if (!FramesUntil([&] { return Engine::GameObject::Find(name) != nullptr; })) return false;
        // Lets the new picker be laid out, so the tap lands where the picture finally is.
        Frame(2);
        TapNamed(name);
        if (!FramesUntil([&] { return !Controller()->IsBusy(); })) return false;
        Seconds(0.4);  // the waiting panel fades out
        return true;
    }
    std::string PhotoPath(std::int32_t id) const {
        // Spelled out here so that the tests fix the layout on disk: id 100000 is
        // Patterns/100000/100000.jpg. The name ends in .jpg although the content is PNG.
        return dataDir.Path() + "/Patterns/" + std::to_string(id) + "/" + std::to_string(id) + ".jpg";
    }
    std::string Notification() {
        // An empty string means that no notification is open, so comparing with "" checks that the
        // player was told nothing.
        if (!manager->IsPanelOpen(WindowId::NotificationPanel)) return {};
        auto* panel = manager->GetAPanelViewById(WindowId::NotificationPanel);
        return panel->GetGameObject()->GetComponent<Game::NotificationPanelView>()->NotificationText()->GetText();
    }
    // Reads the stored list and not the panel's, so it shows what would outlast the panel. A
    // missing key reads as an empty list.
    std::vector<std::int32_t> Listed() { return storage->Get<std::vector<std::int32_t>>(Game::StorageKeys::kImportItems, {}); }

    TestSupport::TempDir dataDir, prefsDir, picturesDir;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage;
    // Shared with the container, so the tests can count adverts and grant rewards on the very
    // object the panel uses.
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<Game::Managers::NativeGalleryManager> gallery;
    std::shared_ptr<Game::Managers::SessionManager> session;
    std::shared_ptr<Game::Managers::LocalCategoriesManager> categories;
};

TEST_F(ImportPanelTest, FirstImportsTakeIdsFromTheImportedRangeAndStoreThePhotoAsPng) {
    // An hour old against ten seconds for the next one, so the order in the picker does not depend
    // on file names or folders.
    WritePicture(picturesDir.Path() + "/old.png", {200, 80, 60, 255}, 3600);
    WritePicture(picturesDir.Path() + "/Holiday/new.png", {60, 140, 200, 255}, 10);
    OpenPanel();
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(View()->GetParts().EmptyHint->ActiveSelf());

    ASSERT_TRUE(ImportByPicker("Picture_0"));  // the newest, from the subfolder
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
    EXPECT_FALSE(gallery->IsPickerOpen());
    ASSERT_TRUE(fs::exists(PhotoPath(100000)));
    std::ifstream in(PhotoPath(100000), std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // The length 8 is given so that the whole signature is compared. The buffer starts as zeros,
    // so a file that is too short fails here as well.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto photo = Engine::ImageCodec::Load(PhotoPath(100000));
    ASSERT_TRUE(photo.has_value());
    // This is the colour of new.png, which shows that Picture_0 was the newer file and that its
    // pixels were stored unchanged.
    EXPECT_EQ(photo->At(0, 0), (Engine::Color32{60, 140, 200, 255}));
    EXPECT_EQ(Listed(), std::vector<std::int32_t>{100000});
    EXPECT_EQ(storage->Get<std::int32_t>(Game::StorageKeys::kLastImportedId, 0), 100000);
    Frame(2);
    EXPECT_NE(Engine::GameObject::Find("Photo_100000"), nullptr);
    EXPECT_FALSE(View()->GetParts().EmptyHint->ActiveSelf());

    // Importing copies the picture and leaves the gallery as it was, so the older file is still
    // Picture_1.
    ASSERT_TRUE(ImportByPicker("Picture_1"));
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{100000, 100001}));
    EXPECT_EQ(storage->Get<std::int32_t>(Game::StorageKeys::kLastImportedId, 0), 100001);
    auto second = Engine::ImageCodec::Load(PhotoPath(100001));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->At(0, 0), (Engine::Color32{200, 80, 60, 255}));
    EXPECT_EQ(View()->ShownItems(), (std::vector<std::int32_t>{100000, 100001}));
    EXPECT_EQ(State()["import"]["items"], nlohmann::json::array({100000, 100001}));
}

TEST_F(ImportPanelTest, AnIdIsNeverUsedTwiceAlsoAfterItsPatternWasCleared) {
    storage->Set<std::vector<std::int32_t>>(Game::StorageKeys::kImportItems, {100000, 100001});
    storage->Set<std::int32_t>(Game::StorageKeys::kLastImportedId, 100001);
    categories->Initialize();
    // Pattern 100001 now has no folder. An id chosen by looking for a free folder would be 100001
    // again; the stored last id makes it 100002.
    PixelArtCore::PatternFolder::Clear(100001);
    WritePicture(picturesDir.Path() + "/a.png", {10, 200, 30, 255}, 5);
    OpenPanel();
    ASSERT_TRUE(ImportByPicker("Picture_0"));
    EXPECT_TRUE(fs::exists(PhotoPath(100002)));
    EXPECT_FALSE(fs::exists(PhotoPath(100001)));
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{100000, 100001, 100002}));
    EXPECT_EQ(storage->Get<std::int32_t>(Game::StorageKeys::kLastImportedId, 0), 100002);
}

TEST_F(ImportPanelTest, CancellingThePickerClosesTheWaitingPanelAndUsesNoId) {
    WritePicture(picturesDir.Path() + "/a.png", {10, 200, 30, 255}, 5);
    OpenPanel();
    TapNamed("ImportButton");
    EXPECT_TRUE(Controller()->IsBusy());
    // The picker does not show in the same frame as the tap, so its cancel button is waited for.
    ASSERT_TRUE(FramesUntil([&] { return Engine::GameObject::Find("CancelButton") != nullptr; }));
    EXPECT_TRUE(manager->IsPanelOpen(WindowId::PendingPanel));
    Frame(2);
    TapNamed("CancelButton");
    ASSERT_TRUE(FramesUntil([&] { return !Controller()->IsBusy(); }));
    Seconds(0.4);
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
    EXPECT_FALSE(gallery->IsPickerOpen());
    EXPECT_EQ(Notification(), "");
    EXPECT_TRUE(Listed().empty());
    // Checks that the key was never written, which reading it with a default of 0 could not tell
    // apart from a stored 0.
    EXPECT_FALSE(storage->Has(Game::StorageKeys::kLastImportedId));
    EXPECT_FALSE(fs::exists(dataDir.Path() + "/Patterns"));
}

TEST_F(ImportPanelTest, UnreadableOrOversizedPicturesGetARedNotificationAndNothingIsStored) {
    // A PNG whose header claims 20000 x 20000 pixels, past the decoder's limit.
    auto png = Engine::ImageCodec::EncodePng(Engine::Image(4, 4, Engine::Color32{1, 2, 3, 255}));
    ASSERT_TRUE(png.has_value());
    std::vector<std::uint8_t> huge = *png;
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at
    // 16 and the height at 20. The bytes 00 00 4E 20 are 78 * 256 + 32 = 20000. The chunk's
    // checksum no longer fits, yet the size message is the one expected.
    for (int offset : {16, 20}) {  // IHDR width and height, big-endian
        huge[offset] = 0;
        huge[offset + 1] = 0;
        huge[offset + 2] = 0x4E;
        huge[offset + 3] = 0x20;
    }
    struct Case {
        std::string file;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, "This picture cannot be read"},
        {"huge.png", huge, "This picture is too large"},
    };
    ASSERT_EQ(cases.size(), 2u);
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = picturesDir.Path() + "/" + c.file;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // Dropping the file skips the picker, so a damaged picture reaches the reader directly
        // under a known path.
        Engine::Application::DropFile(path);
        EXPECT_TRUE(Controller()->IsBusy());
        ASSERT_TRUE(FramesUntil([&] { return !Controller()->IsBusy(); }));
        Seconds(0.4);
        EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
        EXPECT_EQ(Notification(), c.message);
        EXPECT_TRUE(log.Contains("Couldn't load texture from " + path));
        EXPECT_TRUE(Listed().empty());
        EXPECT_FALSE(storage->Has(Game::StorageKeys::kLastImportedId));
        EXPECT_FALSE(fs::exists(dataDir.Path() + "/Patterns"));
        // Without this wait the next case could read the message left by this one.
        Seconds(2);  // the message floats away
    }
}

TEST_F(ImportPanelTest, ADroppedPictureTakesThePickedPathOnlyWhileThePanelShows) {
    const std::string path = picturesDir.Path() + "/dropped.png";
    WritePicture(path, {240, 200, 40, 255}, 1);
    Engine::Application::DropFile(path);  // no panel yet: nothing happens
    Frame(5);
    EXPECT_TRUE(Listed().empty());

    OpenPanel(true);  // a dropped file is the player's own pick: the advert gate is for the picker
    Engine::Application::DropFile(path);
    EXPECT_TRUE(Controller()->IsBusy());
    ASSERT_TRUE(FramesUntil([&] { return !Controller()->IsBusy(); }));
    // The id is still the first of the range, so the drop made before the panel opened used none.
    EXPECT_EQ(Listed(), std::vector<std::int32_t>{100000});
    EXPECT_TRUE(fs::exists(PhotoPath(100000)));
    EXPECT_EQ(ads->shown, 0);
    Seconds(0.4);
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
}

TEST_F(ImportPanelTest, TheFirstImportOfARunWaitsForOneRewardedAdvert) {
    WritePicture(picturesDir.Path() + "/a.png", {10, 200, 30, 255}, 5);
    OpenPanel(true);
    Frame(2);
    EXPECT_TRUE(View()->GetParts().AdsIcon->ActiveSelf());
    TapNamed("ImportButton");
    // The tap leads to the advert instead of the picker, and the waiting panel stays closed until
    // there is something to wait for.
    EXPECT_EQ(ads->shown, 1);
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
    Frame(20);
    EXPECT_FALSE(gallery->IsPickerOpen());

    // An advert that is closed early changes nothing; the reward lifts the gate for the run.
    TapNamed("ImportButton");
    EXPECT_EQ(ads->shown, 2);
    // Runs the callback of the second advert; the first one's was replaced and never ran.
    ads->Reward();
    Frame(2);
    EXPECT_FALSE(View()->GetParts().AdsIcon->ActiveSelf());
    // The default passed here is true, so the check holds only if false was really stored.
    EXPECT_FALSE(session->GetSessionSetting<bool>(Game::SessionKeys::kShowImportAds, true));
    ASSERT_TRUE(ImportByPicker("Picture_0"));
    EXPECT_EQ(ads->shown, 2);
    EXPECT_EQ(Listed(), std::vector<std::int32_t>{100000});
}

TEST_F(ImportPanelTest, APhotoThatCannotBeWrittenIsNotListedAndItsIdStaysFree) {
    // A plain file with the folder's name makes it impossible to create any pattern folder, so
    // writing the photo must fail.
    std::ofstream(dataDir.Path() + "/Patterns") << "in the way";
    WritePicture(picturesDir.Path() + "/a.png", {10, 200, 30, 255}, 5);
    OpenPanel();
    // True although nothing is saved: the helper only reports that the picker was used and the
    // controller is idle again.
    ASSERT_TRUE(ImportByPicker("Picture_0"));
    Frame(2);
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
    EXPECT_EQ(Notification(), Game::ImportPanelController::kWriteFailedText);
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(storage->Has(Game::StorageKeys::kLastImportedId));
    // The next import would still get the first id, so a failed write leaves no gap in the
    // numbers.
    EXPECT_EQ(Controller()->NextId(), 100000);
}

TEST_F(ImportPanelTest, ATappedPhotoOpensThePatternSettingsWindowWithItsPicture) {
    // 120 x 160 is a shape of 3 to 4, which gives the grid height of 4 / 3 of its width checked
    // below. The division is in whole numbers, so a width of 50 would give 66.
    WritePicture(picturesDir.Path() + "/a.png", {10, 200, 30, 255}, 5, 120, 160);
    OpenPanel();
    ASSERT_TRUE(ImportByPicker("Picture_0"));
    Frame(2);
    TapNamed("Photo_100000");
    ASSERT_TRUE(FramesUntil([&] { return manager->GetWindowViewById(WindowId::PatternSettingsWindow) != nullptr; }));
    Seconds(0.5);
    auto* window = manager->GetWindowViewById(WindowId::PatternSettingsWindow);
    auto* settings = window->GetGameObject()->GetComponent<Game::PatternSettingsWindowView>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->PatternId(), 100000);
    // The picture has one colour throughout, so a single pixel is enough to tell that the settings
    // window loaded this photo.
    EXPECT_EQ(settings->PreviewImage().At(0, 0), (Engine::Color32{10, 200, 30, 255}));
    EXPECT_EQ(settings->GridHeight(), settings->GridWidth() * 4 / 3);
    // Opening the window must also close the panel the tap came from.
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::ImportPanel));
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
}

}  // namespace
}  // namespace ImportPanelTest
