/*
 * Runs the game's own panel templates and controllers on the shared fixture and checks their
 * timing, their locking and the way they close. Links are recorded instead of opened, and files go
 * to a temporary folder. Fades and timeouts follow the manual clock, while banners are loaded by
 * workers in real time, so those cases wait with FramesUntil, which moves both. Closing takes
 * further frames, so a case runs some before it checks that a panel is gone.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/patterns/FileUtil.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/net/ContentStore.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/panels/CrossPromoPanelController.h"
#include "ui/screens/panels/NotificationPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/panels/PendingPanelView.h"

namespace UiFrameworkTest {
namespace {

using Game::WindowId;

// Stands in for the system's link opener. It reports success and keeps the links in the order they
// were opened.
class RecordingLinkOpener final : public Platform::ILinkOpener {
public:
    bool OpenURL(const std::string& url) override {
        links.push_back(url);
        return true;
    }
    const std::vector<std::string>& OpenedLinks() const override { return links; }
    std::vector<std::string> links;
};

// The real panel templates and controllers over the window manager.
class PanelsTest : public FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        // Bound as a shared object, so the links the controllers open can be read through the
        // fixture's own pointer.
        c.BindInterfaces<RecordingLinkOpener, Platform::ILinkOpener>(linkOpener);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override { Game::Panels::RegisterPanelModules(modules); }
    void SetUp() override {
        FrameworkTest::SetUp();
        // Must follow the base SetUp, which clears the asset catalog and would throw these
        // templates away.
        Game::Panels::RegisterPanelTemplates();
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
        // Nothing listens there: any download fails at once.
        Platform::ContentStore::SetCrossPromoBaseUrl("http://127.0.0.1:9/promo/");
    }
    void TearDown() override {
        // The base goes first, so the container and its services are gone before the data path and
        // the content store are reset under them.
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
        Platform::ContentStore::Reset();
    }

    // Frames (with a little real time for the workers) until `done`, for at most five seconds.
    template <class F>
    bool FramesUntil(F done) {
        // The limit is in real time, because the manual clock says nothing about how long a worker
        // takes. Game time runs faster here: a pass sleeps about 2 ms but adds 1/60 s, so panel
        // timers move on while waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }
    void StoreBanner(const std::string& name, int width, int height) {
        Engine::Image picture(width, height, Engine::Color32{0x86, 0xB4, 0x9A, 0xFF});
        auto jpeg = Engine::ImageCodec::EncodeJpeg(picture);
        // A failed ASSERT leaves this helper, not the calling test; the test then goes on without
        // a stored banner.
        ASSERT_TRUE(jpeg.has_value());
        std::filesystem::path folder = std::filesystem::path(dataDir.Path()) / "CrossPromos" / name;
        std::filesystem::create_directories(folder);
        // The banner "KnitPromo" goes to CrossPromos/KnitPromo/KnitPromo.jpg under the data
        // folder. The stream is a temporary, so the file is closed and complete when the statement
        // ends.
        std::ofstream(folder / (name + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
    }
    template <class T>
    T* Module(WindowId id) {
        // Gives null both when the panel is not open and when its object lacks the component, so
        // callers check the result before using it.
        auto* view = manager->GetAPanelViewById(id);
        return view ? view->GetGameObject()->GetComponent<T>() : nullptr;
    }
    // The two links differ, so a test can tell which one was opened.
    std::shared_ptr<Game::CrossPromoPanelData> Promo(const std::string& banner) {
        return std::make_shared<Game::CrossPromoPanelData>("https://store.example/app/knit", "https://other.example/knit",
                                                           banner, "Knit cosy patterns, one row at a time.");
    }

    // Created with the fixture and not in SetUp, because the base SetUp already calls
    // BindServices, which hands it to the container.
    std::shared_ptr<RecordingLinkOpener> linkOpener = std::make_shared<RecordingLinkOpener>();
    TestSupport::TempDir dataDir;
};

TEST_F(PanelsTest, TemplatesAreRegisteredUnderTheirIdNamesWithNamedButtons) {
    for (WindowId id : {WindowId::NotificationPanel, WindowId::PendingPanel, WindowId::CrossPromoPanel}) {
        const std::string name(Game::ToString(id));
        ASSERT_TRUE(Engine::AssetCatalog::HasTemplate(name)) << name;
        // Built straight from the catalog, without the window manager, so this checks the template
        // by itself and no controller takes part.
        Engine::GameObject* instance = Engine::AssetCatalog::Instantiate(name);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->Name(), name);
        ASSERT_NE(instance->GetComponent<Game::PanelView>(), nullptr) << name;
        EXPECT_EQ(instance->GetComponent<Game::PanelView>()->Priority(), MetaEngine::PanelPriority::Overlay);
        Engine::Object::Destroy(instance);
    }
    Engine::GameObject* promo = Engine::AssetCatalog::Instantiate("CrossPromoPanel");
    EXPECT_NE(promo->GetTransform()->Find("Card/AcceptButton"), nullptr);
    EXPECT_NE(promo->GetTransform()->Find("Card/CloseButton"), nullptr);
    // Lets the destroyed instances go; the promotion panel is left to the scene reset in TearDown.
    Frame();
}

TEST_F(PanelsTest, ARedNotificationFadesInStaysRisesFadesOutAndClosesItself) {
    manager->OpenPanel(WindowId::NotificationPanel,
                       std::make_shared<Game::NotificationPanelData>("Could not sign in", Engine::Color(1, 0, 0, 1)));
    Frame();
    auto* view = Module<Game::NotificationPanelView>(WindowId::NotificationPanel);
    ASSERT_NE(view, nullptr);
    // The zero point for the times below, read after the frame in which the panel arrived.
    const double opened = Engine::Time::time();
    EXPECT_EQ(view->NotificationText()->GetText(), "Could not sign in");
    const Engine::Color red = view->NotificationText()->GetColor();
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(red.b, 0.0f);
    const Engine::Vector2 start = view->Content()->AnchoredPosition();
    EXPECT_FALSE(manager->IsLocked());  // a message never blocks the screen
    EXPECT_EQ(State()["notice"]["text"], "Could not sign in");

    // Takes times since the opening, not steps: at(0.25) after at(0.1) runs about 0.15 s more. It
    // stops at the first frame on or after the time and so may overshoot by up to a frame, which
    // is why values in mid-fade are checked against loose bounds.
    auto at = [&](double seconds) {
        while (Engine::Time::time() < opened + seconds) Frame();
    };
    at(0.1);
    EXPECT_GT(view->Group()->Alpha(), 0.2f);
    EXPECT_LT(view->Group()->Alpha(), 1.0f);
    at(0.25);
    EXPECT_FLOAT_EQ(view->Group()->Alpha(), 1.0f);
    at(1.15);  // still resting
    EXPECT_FLOAT_EQ(view->Group()->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(view->Content()->AnchoredPosition().y, start.y);
    at(1.5);  // half-way up and half faded
    EXPECT_GT(view->Content()->AnchoredPosition().y, start.y + 10);
    EXPECT_LT(view->Content()->AnchoredPosition().y, 350.0f);
    EXPECT_LT(view->Group()->Alpha(), 0.9f);
    EXPECT_TRUE(manager->IsPanelOpen(WindowId::NotificationPanel));
    // The two checks bracket the end: still open at 1.75 s, gone soon after 1.85 s.
    at(1.75);
    EXPECT_TRUE(manager->IsPanelOpen(WindowId::NotificationPanel));
    at(1.85);
    Frame();
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::NotificationPanel));
    EXPECT_EQ(Engine::GameObject::Find("NotificationPanel"), nullptr);
    // Reading an absent key of a non-const json object yields null, so this passes whether the
    // entry is missing or null.
    EXPECT_EQ(State()["notice"], nullptr);
}

TEST_F(PanelsTest, HidingANotificationStopsOnlyItsOwnAnimation) {
    float other = 0;
    // Lasts 3 s, while this test runs 10 + 1 + 5 = 16 frames, about 0.27 s. The tween therefore
    // cannot have ended by itself when it is checked.
    auto tween = Platform::TweenManager::Shared().To(&other, 1.0f, 3.0f);
    manager->OpenPanel(WindowId::NotificationPanel,
                       std::make_shared<Game::NotificationPanelData>("Saved to gallery", Engine::Color::White()));
    Frame(10);
    auto* view = Module<Game::NotificationPanelView>(WindowId::NotificationPanel);
    ASSERT_NE(view, nullptr);
    // The message must be in mid-animation here, or closing it would have nothing to stop.
    ASSERT_TRUE(view->IsAnimating());
    manager->CloseAllPanels();
    Frame();
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::NotificationPanel));
    EXPECT_TRUE(tween->IsActive());  // another screen's animation plays on
    Frame(5);
    EXPECT_GT(other, 0.0f);
    // The tween writes to a local variable, so it has to stop before the function returns.
    tween->Kill();
}

TEST_F(PanelsTest, TheWaitingPanelTurnsItsIconWhileShownAndStopsAtTheEndOfATurn) {
    manager->OpenPanel(WindowId::PendingPanel);
    Frame();
    auto* view = Module<Game::PendingPanelView>(WindowId::PendingPanel);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsSpinning());
    Engine::Transform* icon = view->PendingIcon();
    ASSERT_NE(icon, nullptr);
    Seconds(0.75);
    EXPECT_LT(icon->LocalRotation(), -90.0f);  // clockwise
    // A turn starts over instead of adding to the last one, so the same bound holds again in the
    // second turn below.
    EXPECT_GT(icon->LocalRotation(), -360.0f);
    Seconds(1.5);  // a second turn: still going
    EXPECT_TRUE(view->IsSpinning());
    EXPECT_GT(icon->LocalRotation(), -360.0f);
    // The cover blocks the screen below it.
    auto* cover = manager->GetAPanelViewById(WindowId::PendingPanel)->GetGameObject()->GetComponent<Engine::UI::Image>();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->RaycastTarget());

    auto* panel = manager->GetAPanelViewById(WindowId::PendingPanel);
    // Hiding without destroying keeps the icon, so its final angle can still be read.
    panel->Hide(false);
    EXPECT_FALSE(view->IsSpinning());
    // A whole turn looks the same as no turn, so the icon comes to rest upright and not at some
    // slant.
    EXPECT_FLOAT_EQ(icon->LocalRotation(), -360.0f);
    manager->ClosePanelById(WindowId::PendingPanel);
    Seconds(0.3);
}

TEST_F(PanelsTest, AStoredBannerIsShownWithoutTheNetworkAndAcceptOpensTheStoreLink) {
    // 640 / 320 gives the aspect ratio of 2 expected from the fitter below.
    StoreBanner("KnitPromo", 640, 320);
    manager->OpenPanel(WindowId::CrossPromoPanel, Promo("KnitPromo"));
    Frame();
    auto* view = Module<Game::CrossPromoPanelView>(WindowId::CrossPromoPanel);
    ASSERT_NE(view, nullptr);
    // The picture is ready at a moment set by real time, so the fade is measured from here and not
    // from the opening.
    ASSERT_TRUE(FramesUntil([&] { return view->IsBannerShown(); }));
    // A download writes a log line with "URL:" and the address, as the time-out test shows, so its
    // absence means the stored file was used.
    EXPECT_FALSE(log.Contains("URL:"));  // no download was tried
    EXPECT_EQ(view->DescriptionText()->GetText(), "Knit cosy patterns, one row at a time.");
    auto* fitter = view->Banner()->GetGameObject()->GetComponent<Engine::UI::RatioFitter>();
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2.0f);
    const double shown = Engine::Time::time();
    while (Engine::Time::time() < shown + 0.25) Frame();
    EXPECT_GT(view->Group()->Alpha(), 0.2f);
    EXPECT_LT(view->Group()->Alpha(), 1.0f);
    while (Engine::Time::time() < shown + 0.55) Frame();
    EXPECT_FLOAT_EQ(view->Group()->Alpha(), 1.0f);

    auto* accept = view->GetGameObject()->GetTransform()->Find("Card/AcceptButton");
    ASSERT_NE(accept, nullptr);
    // Raises the click event directly, so this checks what the button does and not whether a tap
    // would hit it.
    accept->GetGameObject()->GetComponent<Engine::UI::Button>()->EventOnClick.Invoke();
    EXPECT_EQ(linkOpener->links, std::vector<std::string>{"https://store.example/app/knit"});
    // Closing is not immediate; the panel is given 0.3 s to leave.
    Seconds(0.3);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::CrossPromoPanel));
}

TEST_F(PanelsTest, CloseClosesThePromotionWithoutOpeningALink) {
    StoreBanner("KnitPromo", 400, 400);
    manager->OpenPanel(WindowId::CrossPromoPanel, Promo("KnitPromo"));
    Frame();
    auto* view = Module<Game::CrossPromoPanelView>(WindowId::CrossPromoPanel);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return view->IsBannerShown(); }));
    view->GetGameObject()->GetTransform()->Find("Card/CloseButton")->GetGameObject()->GetComponent<Engine::UI::Button>()
        ->EventOnClick.Invoke();
    Seconds(0.3);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::CrossPromoPanel));
    // Checked after the panel has gone, so a link opened late in the closing would be caught too.
    EXPECT_TRUE(linkOpener->links.empty());
}

TEST_F(PanelsTest, APromotionWhoseBannerCannotLoadStaysInvisibleLetsTapsThroughAndClosesAfterATimeOut) {
    // No banner is stored under this name, so the panel has to turn to the network, where the
    // download fails.
    manager->OpenPanel(WindowId::CrossPromoPanel, Promo("Missing"));
    Frame();
    auto* view = Module<Game::CrossPromoPanelView>(WindowId::CrossPromoPanel);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("URL:http://127.0.0.1:9/promo/Missing.jpg"); }));
    // A few frames more, so that a panel wrongly shown after the attempt would have started its
    // fade.
    Frame(3);
    EXPECT_FALSE(view->IsBannerShown());
    // Exactly zero: the fade has not even begun. Together with the raycast check this means that
    // an unseen panel does not swallow taps meant for the screen below.
    EXPECT_EQ(view->Group()->Alpha(), 0.0f);
    EXPECT_FALSE(view->Group()->BlocksRaycasts());
    // The buttons are not connected.
    view->GetGameObject()->GetTransform()->Find("Card/AcceptButton")->GetGameObject()->GetComponent<Engine::UI::Button>()
        ->EventOnClick.Invoke();
    EXPECT_TRUE(linkOpener->links.empty());
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::CrossPromoPanel));
    // The timeout counts game time, and some of it has already passed in FramesUntil. Waiting the
    // full length from here covers it, and the 0.3 s after it leave room for closing.
    Seconds(Game::CrossPromoPanelController::kBannerTimeout);
    Seconds(0.3);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::CrossPromoPanel));
}

}  // namespace
}  // namespace UiFrameworkTest
