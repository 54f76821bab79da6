/*
 * Draws screens through OpenGL, reads the finished frame back and judges it by the colour at a few
 * points. SetUp gets the shared window and checks the fonts before it builds the fixture, then
 * registers templates for the lobby and the settings; the panels come from the game's own
 * templates and modules. A test opens a screen, advances time into or past an animation, takes a
 * shot and compares it with fixed bounds or an earlier shot. The sample points follow from the
 * layout sizes, so moving a widget can mean moving a point.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/device/ILinkOpener.h"
#include "platform/net/ContentStore.h"
#include "platform/sdl/GlWindow.h"
#include "core/patterns/FileUtil.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "tests/ui_framework/SampleItems.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/tabs/TabNavigationBuilder.h"
#include "ui/screens/panels/CrossPromoPanelData.h"
#include "ui/screens/panels/CrossPromoPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "tests/engine/EngineTestSupport.h"

namespace UiFrameworkTest {
namespace {

using Game::WindowId;
namespace Kit = Game::ScreenKit;

using EngineTest::SharedWindow;

// Satisfies the link opener binding without launching anything: a URL is kept in the list and the
// call reports success.
class ShotLinkOpener final : public Platform::ILinkOpener {
public:
    bool OpenURL(const std::string& url) override {
        links.push_back(url);
        return true;
    }
    const std::vector<std::string>& OpenedLinks() const override { return links; }
    std::vector<std::string> links;
};

// A stand-in screen with the module that every screen has.
void AddModule(Engine::GameObject* root) { root->AddComponent<TestScreenView>(); }

// The screens drawn headless at 540 × 960 (a 1080 × 1920 layout), checked by their pixels.
class ScreenshotTest : public FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        c.BindInterfaces<ShotLinkOpener, Platform::ILinkOpener>(std::make_shared<ShotLinkOpener>());
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override { Game::Panels::RegisterPanelModules(modules); }

    // The checks at the top are fatal and leave SetUp at once, so nothing below them runs without
    // a window and fonts. The templates are registered after the fixture's own SetUp and before a
    // test opens its first screen.
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        std::string fonts;
        ASSERT_TRUE(Engine::UI::FontLibrary::CheckInstalled(&fonts)) << fonts;
        FrameworkTest::SetUp();
        window->RefreshSize();
        ScaleCanvasLikeThePhone();
        // The paper behind everything.
        Engine::GameObject* paper = Kit::Node("Background", canvasObject->GetTransform());
        Kit::Stretch(paper);
        // Later siblings draw over earlier ones, so the paper has to come first; left at the end
        // it would cover the screens.
        paper->GetTransform()->SetAsFirstSibling();
        paper->AddComponent<Engine::UI::Image>()->SetColor(Kit::kPaper);
        Game::Panels::RegisterPanelTemplates();
        RegisterLobby();
        RegisterSettings();
        // Points the game's file lookups at the temporary folder, the same one in which
        // StoreBanner writes its picture.
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
        // The base address is on the loopback interface, so a promo request made during a test
        // does not leave the machine.
        Platform::ContentStore::SetCrossPromoBaseUrl("http://127.0.0.1:9/promo/");
    }
    // Also runs when SetUp has failed. A null window means that SetUp stopped before the fixture
    // was built, so there is nothing to take down. The data path and the content store are static
    // state that would otherwise carry over into the next test.
    void TearDown() override {
        if (!window) return;
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
        Platform::ContentStore::Reset();
    }

    void RegisterLobby() {
        // The lambda runs when the window is opened, not here, and builds a new hierarchy under
        // the parent it is given.
        Engine::AssetCatalog::RegisterTemplate("LobbyWindow", [](Engine::Transform* parent) {
            Engine::GameObject* root = Kit::Node("LobbyWindow", parent);
            Kit::Stretch(root);
            root->AddComponent<Game::WindowView>();
            AddModule(root);
            Engine::UI::Text* title = Kit::Label(root->GetTransform(), "Quiltora", 64, Kit::kInk,
                                                 Engine::UI::TextAnchor::MiddleLeft,
                                                 Engine::UI::FontLibrary::kTitleFamily, Engine::UI::FontStyle::Bold);
            Kit::Place(title->GetGameObject(), {0, 1}, {600, 120}, {340, -90});
            Engine::GameObject* body = Kit::Node("Body", root->GetTransform());
            // The inset of 170 keeps the tabs and pages clear of the title. It also fixes the
            // heights at which the tests sample the tab underline and the first row of items.
            Kit::Stretch(body, 0, 0, 0, 170);
            auto* nav = MetaEngine::BuildTabScrollNavigation(body->GetTransform(), SampleItems());
            // The arguments are the id, the name, the number of the first item and the item count,
            // so Flowers holds No. 100 to No. 139. The first list feeds the gallery, the second
            // the own works.
            nav->SetCategoryData({Category(1, "Flowers", 100, 40), Category(2, "Animals", 200, 40),
                                  Category(3, "Seasons", 300, 40), Category(4, "Sea", 400, 40)},
                                 {Category(10, "In Progress", 7, 3), Category(11, "Complete", 9, 2)},
                                 Game::DeviceType::Standard);
            return root;
        });
    }
    void RegisterSettings() {
        Engine::AssetCatalog::RegisterTemplate("SettingsWindow", [](Engine::Transform* parent) {
            Engine::GameObject* root = Kit::Node("SettingsWindow", parent);
            Kit::Stretch(root);
            auto* view = root->AddComponent<Game::WindowView>();
            // The popup flag puts the window on top of the current one with the backdrop behind
            // it, instead of replacing it.
            view->SetIsPopup(true);
            // Supplies the opening animation that the popup test catches half-way and then waits
            // out.
            MetaEngine::ScreenAnimations::AttachPopup(view);
            AddModule(root);
            Engine::GameObject* card = Kit::Node("Card", root->GetTransform());
            Kit::Place(card, {0.5f, 0.5f}, {880, 900});
            Kit::Panel(card, Kit::kCard, 56);
            Kit::Shadow(card->GetTransform(), 56, 0.18f);
            Engine::UI::Text* title = Kit::Label(card->GetTransform(), "Settings", 60, Kit::kInk,
                                                 Engine::UI::TextAnchor::MiddleCenter,
                                                 Engine::UI::FontLibrary::kTitleFamily, Engine::UI::FontStyle::Bold);
            Kit::Place(title->GetGameObject(), {0.5f, 1}, {600, 110}, {0, -100});
            const char* rows[] = {"Music", "Sounds", "Reminders"};
            for (int i = 0; i < 3; ++i) {
                Engine::GameObject* row = Kit::Node(rows[i], card->GetTransform());
                // The offsets from the card's top are -240, -370 and -500. A step of 130 with rows
                // 110 tall leaves a gap of 20 between them.
                Kit::Place(row, {0.5f, 1}, {760, 110}, {0, -240.0f - 130.0f * static_cast<float>(i)});
                Kit::Panel(row, Kit::kPaper, 36);
                Engine::UI::Text* label = Kit::Label(row->GetTransform(), rows[i], 40, Kit::kInk,
                                                     Engine::UI::TextAnchor::MiddleLeft);
                Kit::Stretch(label->GetGameObject(), 40, 0, 40, 0);
            }
            Engine::UI::Button* done =
                Kit::PillButton("DoneButton", card->GetTransform(), "Done", Kit::kAccent, Engine::Color::White(), 40, 56);
            Kit::Place(done->GetGameObject(), {0.5f, 0}, {480, 120}, {0, 110});
            Engine::UI::Button* close =
                Kit::IconButton("CloseButton", card->GetTransform(), Kit::kIconClose, 96, Kit::kTrack, Kit::kInk);
            Kit::Place(close->GetGameObject(), {1, 1}, {96, 96}, {-64, -64});
            return root;
        });
    }
    // Writes the banner as CrossPromos/name/name.jpg below the data folder, for example
    // CrossPromos/KnitPromo/KnitPromo.jpg. It has to run before the panel opens, and the name must
    // match the one in the panel's data. A failed assertion here leaves just this helper; the test
    // goes on.
    void StoreBanner(const std::string& name) {
        // A soft striped banner, 2:1.
        Engine::Image picture(640, 320);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // Runs along the diagonal from 0 at the first pixel to 958 / 960 at the last, so
                // the colour goes from sage to nearly full lavender.
                const float t = static_cast<float>(x + y) / static_cast<float>(picture.width + picture.height);
                // Diagonal bands 40 pixels wide: a sum x + y of 0 to 39 gives a lighter stripe, 40
                // to 79 a plain one, 80 to 119 a lighter one again.
                const bool stripe = ((x + y) / 40) % 2 == 0;
                Engine::Color c = Engine::Color::Lerp(Kit::kSage, Kit::kLavender, t);
                if (stripe) c = Engine::Color::Lerp(c, Engine::Color::White(), 0.18f);
                picture.At(x, y) = c.ToColor32();
            }
        auto jpeg = Engine::ImageCodec::EncodeJpeg(picture);
        ASSERT_TRUE(jpeg.has_value());
        std::filesystem::path folder = std::filesystem::path(dataDir.Path()) / "CrossPromos" / name;
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it. Binary mode keeps the JPEG bytes from
        // being altered as line ends.
        std::ofstream(folder / (name + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
    }

    // Updates the canvases first so that the frame shows the latest layout, then renders, reads
    // back and saves the picture under the given name. A failed read is recorded as a test failure
    // and yields an empty image, which is why the tests check the width of their first shot.
    Engine::Image Shot(const std::string& name) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        Engine::Renderer::RenderFrame();
        auto image = Engine::Renderer::ReadScreen();
        EXPECT_TRUE(image.has_value());
        if (!image) return {};
        EngineTest::SaveScreenshot(*image, "ui_framework_" + name);
        return *image;
    }
    // Takes fractions of the width and height measured from the top left. In a 540 × 960 shot,
    // 0.97 and 0.02 mean a pixel near x 524, y 19.
    static Engine::Color At(const Engine::Image& image, float fx, float fy) {
        return EngineTest::ScreenColorAt(image, fx, fy);
    }
    // A rough brightness from 0 for black to 3 for white. Alpha is left out.
    static float Sum(Engine::Color c) { return c.r + c.g + c.b; }

    // Shared between tests and not owned here. It stays null when no GL window could be had, which
    // TearDown relies on.
    Engine::Sdl::GlWindow* window = nullptr;
    TestSupport::TempDir dataDir;
};

// Compares four shots of one run: the bare lobby, the popup early in its animation, the popup at
// rest and the lobby after closing. The corner point lies outside the card, which takes 880 of the
// 1080 units across, so it shows the backdrop's effect alone.
TEST_F(ScreenshotTest, APopupRisesOverTheWindowOnASoftDimmedBackdrop) {
    Open(WindowId::LobbyWindow);
    Frame(3);
    Engine::Image lobby = Shot("lobby");
    ASSERT_GT(lobby.width, 0);
    EXPECT_LT(Sum(At(lobby, 0.446f, 0.193f)), 2.0f);  // the gallery item's clear icon
    const Engine::Color paper = At(lobby, 0.97f, 0.02f);
    EXPECT_NEAR(paper.r, Kit::kPaper.r, 0.03f);
    EXPECT_NEAR(paper.b, Kit::kPaper.b, 0.03f);

    manager->OpenWindow(WindowId::SettingsWindow);
    // Four frames must fall inside the opening animation and the half second below must outlast
    // it. A much shorter animation would make the early shot as white as the final one and break
    // the bounds on it.
    Frame(4);
    Engine::Image opening = Shot("popup_opening");
    Seconds(0.5);
    Engine::Image popup = Shot("popup_over_window");
    // The page behind is dimmed, softly; the card in the middle is white.
    const Engine::Color dimmed = At(popup, 0.97f, 0.02f);
    EXPECT_LT(Sum(dimmed), Sum(paper) - 0.5f);
    EXPECT_GT(Sum(dimmed), 0.9f);
    // The card is 900 of 1920 units tall and centred, so it spans about 0.27 to 0.73 of the height
    // and this point falls on it.
    EXPECT_GT(Sum(At(popup, 0.5f, 0.58f)), 2.9f);
    // Early in its animation the card is still fading in: between the backdrop and white.
    const float early = Sum(At(opening, 0.5f, 0.58f));
    EXPECT_LT(early, 2.8f);
    EXPECT_GT(early, Sum(dimmed));

    manager->CloseWindowById(WindowId::SettingsWindow);
    Seconds(0.5);
    Engine::Image closed = Shot("popup_closed");
    EXPECT_NEAR(Sum(At(closed, 0.97f, 0.02f)), Sum(paper), 0.05f);
}

TEST_F(ScreenshotTest, TheOwnWorksShowTabsSharingTheWidthWithoutClearButtons) {
    Open(WindowId::LobbyWindow);
    Frame(3);
    Engine::GameObject* mine = Engine::GameObject::Find("MyWorkButton");
    ASSERT_NE(mine, nullptr);
    // Raises the click event directly, without a pointer or a raycast, so the test does not depend
    // on where the button lies.
    mine->GetComponent<Engine::UI::Button>()->EventOnClick.Invoke();
    Seconds(0.4);
    Engine::Image works = Shot("lobby_my_works");
    ASSERT_GT(works.width, 0);
    // Two tabs sharing the width: the first one's accent underline at a quarter, none at three quarters.
    const Engine::Color line = At(works, 0.25f, 0.148f);
    EXPECT_GT(line.r, line.b + 0.2f);
    EXPECT_NEAR(Sum(At(works, 0.75f, 0.148f)), Sum(Kit::kPaper), 0.05f);
    // No clear button on the own works' items: where the gallery shows its accent icon, the swatch shows.
    EXPECT_GT(Sum(At(works, 0.446f, 0.193f)), 2.3f);
}

// Shows the panels one after another over the same lobby, whose first shot is the reference for
// the later ones. Each panel has to be gone before the next opens, or its pixels would mix into
// the next shot.
TEST_F(ScreenshotTest, EachPanelDrawsOverTheWindow) {
    Open(WindowId::LobbyWindow);
    Frame(3);
    Engine::Image lobby = Shot("lobby_for_panels");
    ASSERT_GT(lobby.width, 0);

    manager->OpenPanel(WindowId::NotificationPanel,
                       std::make_shared<Game::NotificationPanelData>("Saved to gallery", Engine::Color::White()));
    Seconds(0.6);
    Engine::Image notice = Shot("notification_panel");
    // The dark toast a little above the middle; the page elsewhere as before.
    EXPECT_LT(Sum(At(notice, 0.2f, 0.44f)), 1.2f);
    EXPECT_NEAR(Sum(At(notice, 0.5f, 0.75f)), Sum(At(lobby, 0.5f, 0.75f)), 0.05f);
    manager->OpenPanel(WindowId::NotificationPanel);  // already open: nothing new
    // Nothing here closes the notice: it goes away by itself within the 2.1 seconds (0.6 + 1.5)
    // since it opened. It has to be gone before the next one, because opening an id that is still
    // open brings nothing new.
    Seconds(1.5);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::NotificationPanel));

    manager->OpenPanel(WindowId::NotificationPanel,
                       std::make_shared<Game::NotificationPanelData>("No connection to the server", Engine::Color(1, 0, 0, 1)));
    Seconds(0.6);
    Engine::Image error = Shot("notification_panel_error");
    // Red text on a white card (a dark one would swallow it).
    EXPECT_GT(Sum(At(error, 0.15f, 0.44f)), 2.9f);
    Seconds(1.5);

    manager->OpenPanel(WindowId::PendingPanel);
    Seconds(0.5);
    Engine::Image pending = Shot("pending_panel");
    EXPECT_GT(Sum(At(pending, 0.5f, 0.5f)), 1.5f);
    // The cover softens the page behind.
    EXPECT_GT(Sum(At(pending, 0.25f, 0.55f)), Sum(At(lobby, 0.25f, 0.55f)) + 0.05f);
    manager->ClosePanelById(WindowId::PendingPanel);
    Seconds(0.3);

    StoreBanner("KnitPromo");
    manager->OpenPanel(WindowId::CrossPromoPanel,
                       std::make_shared<Game::CrossPromoPanelData>("https://store.example/knit", "", "KnitPromo",
                                                                   "Knit cosy patterns, one row at a time."));
    Frame();
    auto* view = manager->GetAPanelViewById(WindowId::CrossPromoPanel)->GetGameObject()->GetComponent<Game::CrossPromoPanelView>();
    // The banner arrives in real time, not in the test's frame time, so the loop sleeps between
    // frames. It gives up after 2000 rounds of at least 2 ms, about four seconds, and the
    // assertion below then fails.
    for (int i = 0; i < 2000 && !view->IsBannerShown(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
    ASSERT_TRUE(view->IsBannerShown());
    Seconds(0.7);
    Engine::Image promo = Shot("cross_promo_panel");
    EXPECT_LT(Sum(At(promo, 0.02f, 0.02f)), Sum(At(lobby, 0.02f, 0.02f)) - 0.5f);  // dimmed behind the card
    const Engine::Color banner = At(promo, 0.5f, 0.36f);
    EXPECT_LT(Sum(banner), 2.7f);  // the sage-to-lavender banner, not the white card
    // White and grey have equal red and blue, so a lead in blue shows that the picture itself was
    // drawn.
    EXPECT_GT(banner.b, banner.r);
}

}  // namespace
}  // namespace UiFrameworkTest
