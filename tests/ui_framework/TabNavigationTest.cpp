/*
 * Drives the tabbed item browser without drawing it: category lists go in, and the tests read back
 * the tabs, pages, grids and scroll positions. The tab strip and the page scroller must stay in
 * step whichever of them starts a change, and a list counts as new by its category ids. SetUp
 * builds the widget with no categories, so a test first passes in its lists and then runs a frame
 * before it looks at the result. Animated positions are read after Settle.
 */
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "tests/ui_framework/SampleItems.h"
#include "ui/framework/tabs/TabNavigationBuilder.h"

namespace UiFrameworkTest {
namespace {

using MetaEngine::NavigationType;

class TabNavigationTest : public FrameworkTest {
protected:
    // The base SetUp comes first because it creates the canvas that the widget is built under.
    void SetUp() override {
        FrameworkTest::SetUp();
        view = MetaEngine::BuildTabScrollNavigation(canvasObject->GetTransform(), SampleItems(&setUps));
        nav = view->Navigation();
        Frame();
    }
    // The last two numbers of a category are its first item number and its item count: Flowers
    // holds No. 100 to No. 111. The second category is long enough to scroll in the drag test.
    std::vector<Game::CategoryData> Gallery() {
        return {Category(1, "Flowers", 100, 12), Category(2, "Animals", 200, 30), Category(3, "Seasons", 300, 5)};
    }
    std::vector<Game::CategoryData> MyWork() { return {Category(10, "In Progress", 7, 3), Category(11, "Complete", 9, 2)}; }
    // Reads the text of one item as the grid shows it. The grid creates items for what is in view,
    // so an index that is not shown gives an empty string, and the comparison fails without
    // touching a null item.
    std::string Caption(int page, int itemIndex) {
        auto* grid = nav->Pages().at(static_cast<std::size_t>(page))->LoopList();
        Engine::UI::GridItem* item = grid->GetShownItemByItemIndex(itemIndex);
        if (!item) return "";
        return item->GetTransform()->Find("Caption")->GetGameObject()->GetComponent<Engine::UI::Text>()->GetText();
    }
    // Gives null when no bottom button has the type, so callers check the result before using it.
    MetaEngine::ButtonIcon* Bottom(NavigationType type) {
        for (auto* b : view->BottomButtons())
            if (b->Type() == type) return b;
        return nullptr;
    }
    // Outlasts the page and strip animations. Positions read earlier could be anywhere along the
    // way.
    void Settle() { Seconds(0.4); }

    MetaEngine::TabScrollNavigationView* view = nullptr;
    MetaEngine::TabScrollNavigationComponent* nav = nullptr;
    int setUps = 0;
};

TEST_F(TabNavigationTest, AnEmptyListBuildsNoTabsAndNoPagesAndTabClicksDoNothing) {
    view->SetCategoryData({}, MyWork(), Game::DeviceType::Standard);
    Frame();
    EXPECT_EQ(nav->PageCount(), 0);
    EXPECT_TRUE(nav->Tabs().empty());
    EXPECT_TRUE(nav->Pages().empty());
    EXPECT_EQ(nav->PageScroller()->PageCount(), 0);
    // Tab 2 does not exist while the list is empty. Both calls have to return without indexing a
    // tab, and the current tab stays 0.
    nav->SetCurrentTab(2);
    nav->UpdateTabs();
    Settle();
    EXPECT_EQ(nav->CurrentTab(), 0);
    EXPECT_TRUE(log.Contains("<color=yellow>TabScrollNavigationComponent</color> <color=cyan> is Initialized </color>"));
}

TEST_F(TabNavigationTest, TheGalleryShowsOneTabAndOnePageOfItemsByIndexPerCategory) {
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame(2);
    ASSERT_EQ(nav->Tabs().size(), 3u);
    ASSERT_EQ(nav->Pages().size(), 3u);
    EXPECT_EQ(nav->PageScroller()->PageCount(), 3);
    EXPECT_EQ(nav->Tabs()[1]->Name(), "Animals");
    EXPECT_TRUE(nav->Tabs()[0]->IsSelected());
    EXPECT_FALSE(nav->Tabs()[1]->IsSelected());
    EXPECT_TRUE(nav->Tabs()[0]->ActiveLine()->ActiveSelf());
    EXPECT_FALSE(nav->Tabs()[1]->ActiveLine()->ActiveSelf());
    EXPECT_FALSE(nav->Tabs()[0]->TabButton()->IsInteractable());  // the selected tab cannot be pressed again
    EXPECT_EQ(Caption(0, 0), "No. 100");
    EXPECT_EQ(Caption(0, 3), "No. 103");
    // The item count is that of the whole category, not of the items currently shown.
    EXPECT_EQ(nav->Pages()[1]->LoopList()->ItemCount(), 30);
    // The second page is not selected yet, but its grid is already filled, so a swipe finds items
    // there.
    EXPECT_EQ(Caption(1, 1), "No. 201");
    // The gallery's items carry the clear button.
    Engine::UI::GridItem* item = nav->Pages()[0]->LoopList()->GetShownItemByItemIndex(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetTransform()->Find("ClearButton")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(nav->TabScroll()->IsEnabled());
}

TEST_F(TabNavigationTest, AListWithTheSameIdsRebuildsNothing) {
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame();
    ASSERT_EQ(nav->BuildCount(), 1);
    auto* firstPage = nav->Pages()[0];
    auto renamed = Gallery();
    renamed[0].Name = "Blossoms";
    // Only the ids are compared. The new name, the switched-off clear button and the tablet layout
    // are all ignored here because the ids 1, 2 and 3 are unchanged.
    nav->InitializeNavigation(NavigationType::Main, renamed, false, Game::DeviceType::Tablet);
    Frame();
    EXPECT_EQ(nav->BuildCount(), 1);
    // The same pointer shows that the page object was kept, not replaced by an equal one.
    EXPECT_EQ(nav->Pages()[0], firstPage);
    EXPECT_EQ(nav->Tabs()[0]->Name(), "Flowers");
    EXPECT_TRUE(firstPage->ShowClear());  // the pages keep their earlier setting
    // Different ids rebuild.
    auto other = Gallery();
    other[2].Id = 4;
    nav->InitializeNavigation(NavigationType::Main, other, true, Game::DeviceType::Standard);
    Frame();
    EXPECT_EQ(nav->BuildCount(), 2);
}

TEST_F(TabNavigationTest, TheGridFollowsTheDeviceClass) {
    struct Case {
        Game::DeviceType device;
        int columns;
        float itemSize;
        float padding;
    };
    const Case cases[] = {
        {Game::DeviceType::Tablet, 3, 600, 40},
        {Game::DeviceType::Long, 2, 460, 20},
        {Game::DeviceType::Standard, 2, 500, 30},
    };
    // Counts up so that each case has its own id. With a repeated id the widget would keep the
    // previous grid and its settings for the earlier device.
    int id = 1;
    for (const Case& c : cases) {
        // A fresh list each time, so that new pages (and grids) are built.
        nav->InitializeNavigation(NavigationType::Main, {Category(id++, "One", 1, 8)}, true, c.device);
        Frame();
        ASSERT_EQ(nav->Pages().size(), 1u);
        const auto& settings = nav->Pages()[0]->LoopList()->Settings();
        EXPECT_EQ(settings.columnCount, c.columns);
        EXPECT_EQ(settings.itemSize.x, c.itemSize);
        EXPECT_EQ(settings.itemSize.y, c.itemSize);
        EXPECT_EQ(settings.paddingLeft, c.padding);
        Engine::UI::GridItem* second = nav->Pages()[0]->LoopList()->GetShownItemByItemIndex(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetRectTransform()->SizeDelta().x, c.itemSize);
        // With two or more columns, item 1 stands in the second column, one padding, one item and
        // one spacing from the left: 40 + 600 + 20 = 660 on a tablet, 500 on a long phone, 550 on
        // a standard one.
        EXPECT_EQ(second->GetRectTransform()->AnchoredPosition().x, c.padding + c.itemSize + 20);  // spacing 20
    }
}

TEST_F(TabNavigationTest, ATabClickGoesToItsPageAndTheStripFollows) {
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame(2);
    nav->Tabs()[2]->TabButton()->EventOnClick.Invoke();
    // The tab changes within the click itself, before a frame has passed; the page scroller gets
    // there after the animation.
    EXPECT_EQ(nav->CurrentTab(), 2);
    EXPECT_TRUE(nav->Tabs()[2]->IsSelected());
    EXPECT_FALSE(nav->Tabs()[0]->IsSelected());
    Settle();
    EXPECT_EQ(nav->PageScroller()->CurrentPage(), 2);
    // The last of the two strip animations wins: 2 / max(3 - 1, 1).
    EXPECT_NEAR(nav->TabScroll()->HorizontalNormalizedPosition(), 1.0f, 1e-3f);
    nav->Tabs()[1]->TabButton()->EventOnClick.Invoke();
    Settle();
    // The middle tab of three gives 1 / max(3 - 1, 1) = 0.5.
    EXPECT_NEAR(nav->TabScroll()->HorizontalNormalizedPosition(), 0.5f, 1e-3f);
}

TEST_F(TabNavigationTest, WithOneCategoryTheStripsTargetIsZero) {
    nav->InitializeNavigation(NavigationType::Main, {Category(5, "Only", 1, 4)}, true, Game::DeviceType::Standard);
    Frame();
    // Moves the strip off zero first, so that the final zero must come from UpdateTabs. With one
    // tab the target is 0 / max(1 - 1, 1), where the lower limit of 1 prevents a division by zero.
    nav->TabScroll()->SetHorizontalNormalizedPosition(0.7f);
    nav->UpdateTabs();
    Settle();
    EXPECT_NEAR(nav->TabScroll()->HorizontalNormalizedPosition(), 0.0f, 1e-3f);
    EXPECT_TRUE(nav->Tabs()[0]->IsSelected());
}

TEST_F(TabNavigationTest, SwipingToAnotherPageSelectsItsTab) {
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame(2);
    // Starts from the scroller's side, the reverse of a tab click: the tab must follow the page.
    nav->PageScroller()->GoToScreen(1);
    Settle();
    EXPECT_EQ(nav->CurrentTab(), 1);
    EXPECT_TRUE(nav->Tabs()[1]->IsSelected());
}

TEST_F(TabNavigationTest, ASidewaysDragOnAGridTurnsThePageAndAnUprightOneScrollsTheGrid) {
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame(2);
    auto* grid = nav->Pages()[1]->LoopList();
    // The pages fill the middle of the 720 × 1280 canvas (screen y grows upwards).
    script->Drag({560, 640}, {120, 650}, 10);
    Play(30);
    EXPECT_EQ(nav->PageScroller()->CurrentPage(), 1);
    EXPECT_EQ(nav->CurrentTab(), 1);
    const float before = grid->Content()->AnchoredPosition().y;
    // Moves 500 units up and 5 across, which belongs to the grid. Dragging upwards raises the
    // content's y, and the page must stay where it is.
    script->Drag({360, 400}, {365, 900}, 10);
    Play(30);
    EXPECT_EQ(nav->PageScroller()->CurrentPage(), 1);
    EXPECT_GT(grid->Content()->AnchoredPosition().y, before + 100);
}

TEST_F(TabNavigationTest, TheActiveBottomButtonIsHighlightedAndTheOtherRebuildsTheWidget) {
    int switches = 0;
    int buildsAtSwitch = -1;
    // Stores the build count at the moment the event is raised, which shows afterwards whether the
    // event came before or after the rebuild.
    auto subscription = view->EventBottomTabClickClick.Subscribe([&] {
        ++switches;
        buildsAtSwitch = nav->BuildCount();
    });
    view->SetCategoryData(Gallery(), MyWork(), Game::DeviceType::Standard);
    Frame();
    // Setting the data selects the gallery by the same route as a click, so it raises the event
    // once on its own.
    EXPECT_EQ(switches, 1);
    MetaEngine::ButtonIcon* gallery = Bottom(NavigationType::Main);
    MetaEngine::ButtonIcon* mine = Bottom(NavigationType::MyWork);
    ASSERT_TRUE(gallery && mine);
    EXPECT_FALSE(gallery->Button()->IsInteractable());
    EXPECT_TRUE(mine->Button()->IsInteractable());
    // Comparing red alone tells the two states apart as long as the accent and muted colours
    // differ in red.
    EXPECT_EQ(gallery->Icon()->GetColor().r, Game::ScreenKit::kAccent.r);
    EXPECT_EQ(mine->Icon()->GetColor().r, Game::ScreenKit::kMuted.r);

    mine->Button()->EventOnClick.Invoke();
    Frame();
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(buildsAtSwitch, 1);  // raised before the rebuild
    EXPECT_EQ(nav->BuildCount(), 2);
    EXPECT_EQ(view->Current(), NavigationType::MyWork);
    ASSERT_EQ(nav->Tabs().size(), 2u);
    EXPECT_EQ(nav->Tabs()[1]->GetGameObject()->Name(), "TabButton1");
    EXPECT_GT(nav->Tabs()[0]->GetComponent<Engine::UI::LayoutElement>()->FlexibleWidth(), 0.0f);  // the expanded form
    EXPECT_FALSE(nav->TabScroll()->IsEnabled());  // the own works' strip does not scroll
    EXPECT_FALSE(mine->Button()->IsInteractable());
    EXPECT_TRUE(gallery->Button()->IsInteractable());
    // In Progress starts at number 7, so the item at index 2 reads No. 9.
    EXPECT_EQ(Caption(0, 2), "No. 9");
    Engine::UI::GridItem* item = nav->Pages()[0]->LoopList()->GetShownItemByItemIndex(0);
    EXPECT_FALSE(item->GetTransform()->Find("ClearButton")->GetGameObject()->ActiveSelf());
    // The old pages are gone.
    EXPECT_EQ(nav->PageScroller()->PageCount(), 2);

    // An updated own-works list shows the next time that button is used.
    view->UpdateMyWork({Category(10, "In Progress", 40, 1)});
    gallery->Button()->EventOnClick.Invoke();
    Frame();
    mine->Button()->EventOnClick.Invoke();
    Frame();
    EXPECT_EQ(nav->PageCount(), 1);
    EXPECT_EQ(Caption(0, 0), "No. 40");
}

}  // namespace
}  // namespace UiFrameworkTest
