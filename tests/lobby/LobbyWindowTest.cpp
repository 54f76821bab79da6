/*
 * Runs the lobby window over a catalogue of two categories and an empty storage folder. The
 * fixture binds the services and registers the modules and templates, then fills the data holder
 * before a test opens the window. Tabs and pages appear only some time after opening, so the tests
 * move the clock forward first and then read both the views and the State() report. One test
 * follows the player from the gallery to the own works, and the other checks that the pages are
 * scaled to the screen for three device types.
 */
#include <memory>
#include <vector>

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "services/categories/LocalCategoriesManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/Categories.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"
#include "ui/screens/lobby/LobbyPagesFit.h"
#include "ui/screens/lobby/LobbyTemplates.h"
#include "ui/screens/lobby/LobbyWindowItemView.h"
#include "ui/screens/lobby/LobbyWindowView.h"

namespace LobbyTest {
namespace {

using Game::WindowId;

// The real lobby template and controller over the window manager, the data
// holder's catalogue and the own-works shelves.
class LobbyWindowTest : public LobbyFixture {
protected:
    // The shelves manager works on the storage manager, so both are bound. Storage points at the
    // test's own temporary folder, which makes each test a first launch with empty shelves.
    void BindServices(Platform::Container& c) override {
        c.Bind<MetaEngine::DataHolder::DataHolderManager>(holder);
        c.Bind<MetaEngine::StorageData::StorageDataManager>(
            std::make_shared<MetaEngine::StorageData::StorageDataManager>(storageDir.Path()));
        c.BindInterfacesAndSelf<Game::Managers::LocalCategoriesManager>();
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override { Game::Lobby::RegisterLobbyModules(modules); }
    void SetUp() override {
        LobbyFixture::SetUp();
        Game::Lobby::RegisterLobbyTemplates();
        auto catalogue = std::make_shared<Game::Categories>();
        // Animals gets nine patterns and Sea Life none, which gives the tests one filled page and
        // one that must show the empty hint.
        for (auto [id, name, count] : {std::tuple{1, "Animals", 9}, std::tuple{2, "Sea Life", 0}}) {
            auto category = std::make_shared<Game::CategoryData>();
            category->Id = id;
            category->OrderId = id;
            category->Name = name;
            // Animals has id 1, so its patterns run from 1 * 100 + 0 = 100 to 108. That is why the
            // first card is expected to be called Item_100.
            for (int i = 0; i < count; ++i) category->Items->push_back(id * 100 + i);
            catalogue->CategoryData.push_back(category);
        }
        holder->SetData(catalogue);
    }
    // Gives null when the lobby is not open, so tests check it once after Open.
    Game::LobbyWindowView* Lobby() {
        auto* view = manager->GetWindowViewById(WindowId::LobbyWindow);
        return view ? view->GetGameObject()->GetComponent<Game::LobbyWindowView>() : nullptr;
    }
    // Looked up afresh on each call, and usable only while the lobby is open.
    MetaEngine::TabScrollNavigationComponent* Navigation() { return Lobby()->Navigation()->Navigation(); }

    TestSupport::TempDir storageDir;
    // Made with the fixture and not by the container, so that SetUp can fill the same instance
    // that BindServices handed out.
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> holder =
        std::make_shared<MetaEngine::DataHolder::DataHolderManager>();
};

TEST_F(LobbyWindowTest, TheGalleryArrivesHalfASecondAfterTheWindowAndTheShelvesAreOneTapAway) {
    Open(WindowId::LobbyWindow);
    ASSERT_NE(Lobby(), nullptr);
    EXPECT_FALSE(Lobby()->NavigationReady());
    // The two waits bracket the half second: nothing yet at 0.45 s, and ready by 0.45 + 0.1 = 0.55
    // s.
    Seconds(0.45);
    EXPECT_FALSE(Lobby()->NavigationReady());
    Seconds(0.1);
    ASSERT_TRUE(Lobby()->NavigationReady());
    ASSERT_EQ(Navigation()->Tabs().size(), 2u);
    EXPECT_EQ(Navigation()->Tabs()[1]->Name(), "Sea Life");
    EXPECT_EQ(State()["lobby"]["page"], "gallery");
    EXPECT_EQ(State()["lobby"]["category"], "Animals");
    Frame(2);
    auto* grid = Navigation()->Pages().at(0)->LoopList();
    EXPECT_EQ(grid->ItemCount(), 9);
    // The grid recycles its cards, so it may show fewer than the nine items it counts. Only the
    // total is checked exactly.
    EXPECT_GT(grid->ShownItemCount(), 0);
    auto* first = grid->GetShownItemByItemIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject()->Name(), "Item_100");
    EXPECT_FALSE(Lobby()->EmptyHintShown());

    // An empty category says so quietly.
    Navigation()->SetCurrentTab(1);
    Frame(2);
    EXPECT_EQ(State()["lobby"]["category"], "Sea Life");
    EXPECT_TRUE(Lobby()->EmptyHintShown());

    // The own works: both shelves, empty on a first launch (their ids 1 and 2 are the catalogue's too).
    for (auto* bottom : Lobby()->Navigation()->BottomButtons())
        if (bottom->Type() == MetaEngine::NavigationType::MyWork) bottom->Button()->EventOnClick.Invoke();
    Frame(2);
    EXPECT_EQ(State()["lobby"]["page"], "mywork");
    // The shelves share ids 1 and 2 with the catalogue, so an id could not tell the two pages
    // apart. The names show that the tabs were really rebuilt.
    EXPECT_EQ(State()["lobby"]["category"], "In Progress");
    ASSERT_EQ(Navigation()->Tabs().size(), 2u);
    EXPECT_EQ(Navigation()->Tabs()[1]->Name(), "Complete");
    EXPECT_TRUE(Lobby()->EmptyHintShown());

    manager->CloseWindowById(WindowId::LobbyWindow);
    // Closing takes time as well, and the lobby's part of State() is checked only after that.
    Seconds(0.5);
    EXPECT_FALSE(State().contains("lobby"));
}

TEST_F(LobbyWindowTest, EveryColumnOfADeviceClassFitsTheScreen) {
    struct Case {
        Game::DeviceType device;
        float gridWidth;  // both paddings, the columns and their spacing
    };
    for (const Case& c : {Case{Game::DeviceType::Standard, 1080}, Case{Game::DeviceType::Long, 980},
                          Case{Game::DeviceType::Tablet, 1920}}) {
        SCOPED_TRACE(static_cast<int>(c.device));
        EXPECT_FLOAT_EQ(Game::LobbyWindowView::GridWidth(c.device), c.gridWidth);
        // Set before Open, so that the window is built for this device type.
        contentRoot.deviceType = c.device;
        Open(WindowId::LobbyWindow);
        // Longer than the half second the gallery takes to arrive, so the pages exist when they
        // are looked up.
        Seconds(0.6);
        auto* pages = Lobby()->GetGameObject()->GetComponentInChildren<Game::LobbyPagesFit>();
        ASSERT_NE(pages, nullptr);
        const float width = pages->GetGameObject()->GetRectTransform()->ParentRect().width;
        ASSERT_GT(width, 0.0f);
        // Pages are shrunk to fit but never enlarged. A parent 540 wide with a grid of 1080 gives
        // 540 / 1080 = 0.5, while a parent wider than the grid gives 1. The next check ties size
        // to scale: at 0.5 the pages must be 1080 wide to cover 540.
        EXPECT_NEAR(pages->Scale(), std::min(1.0f, width / c.gridWidth), 1e-4f);
        // The scaled pages reach exactly across their parent.
        EXPECT_NEAR(pages->GetGameObject()->GetRectTransform()->Size().x * pages->Scale(), width, 0.5f);
        // The window must be gone before the next round, which opens it again for another device
        // type.
        manager->CloseWindowById(WindowId::LobbyWindow);
        Seconds(0.5);
    }
}

}  // namespace
}  // namespace LobbyTest
