/*
 * Drives scroll views, a page-snapping pager and a recycling grid with scripted drags and wheel
 * steps, then checks where the content ends up. Each test builds its widget inside one centred
 * panel, queues input on the shared script, runs frames until the script is used up, and lets
 * further frames play out inertia, springs or snapping. Positions are read as the content's
 * anchored position: y grows from 0 at the top of a list, and x falls by one page width per page.
 * The pager and grid fixtures build on the scrolling one, so its SetUp has to run first to provide
 * the panel.
 */
#include <algorithm>
#include <set>

#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "tests/engine_input/UiFixture.h"

namespace Engine::UI {
namespace {

// A 400 × 500 panel in the middle of the canvas: x 200 .. 600, y 50 .. 550.
class ScrollingTest : public Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = GameObject::CreateUI("Panel", canvasObject->GetTransform());
        panel->GetRectTransform()->SetSizeDelta({400, 500});
    }
    // Builds a scroll view that moves only vertically. The forced layout pass lets a test read
    // positions before any frame has run. With 2000 of content in the 500 tall panel the scroll
    // range is 2000 - 500 = 1500, the figure the tests below rely on.
    ScrollView* VerticalList(Transform* parent, float contentHeight) {
        ScrollView* scroll = WidgetFactory::CreateScrollView(parent, "List", false, true);
        scroll->Content()->SetSizeDelta({0, contentHeight});
        Canvas::ForceUpdateCanvases();
        return scroll;
    }
    float Y(ScrollView* s) const { return s->Content()->AnchoredPosition().y; }

    GameObject* panel = nullptr;
};

TEST_F(ScrollingTest, DragMovesTheContentAndInertiaCarriesItOn) {
    ScrollView* list = VerticalList(panel->GetTransform(), 2000);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1.0f, 1e-4);  // at the top

    script->Drag({400, 200}, {400, 400}, 10);  // 20 px a frame upwards
    while (!script->IsFinished()) Frame();
    // Taken as soon as the script is used up, so whatever is added after this comes from inertia
    // and not from the finger.
    float released = Y(list);
    EXPECT_GT(released, 180.0f);  // the content followed the finger, less the drag threshold
    EXPECT_LE(released, 200.5f);
    EXPECT_GT(list->Velocity().y, 100.0f);
    Frame(10);
    EXPECT_GT(Y(list), released + 5.0f);  // a fling keeps going
    // 400 frames are about 6.7 seconds, ample time for the fling to die out. The velocity must
    // then be exactly zero, because a tiny remainder would make the exact comparison of positions
    // below fail.
    Frame(400);
    EXPECT_EQ(list->Velocity().y, 0.0f);  // and comes to rest
    float rest = Y(list);
    Frame(5);
    EXPECT_EQ(Y(list), rest);
}

TEST_F(ScrollingTest, EdgesAreElasticAndSpringBack) {
    ScrollView* list = VerticalList(panel->GetTransform(), 2000);
    // With inertia off, the return to 0 after the release is the work of the elastic edge alone
    // and not of leftover speed.
    list->SetInertia(false);
    // The finger goes down 200 px while the content is already at its top, so y turns negative.
    // The bounds below ask for a visible pull that is still damped.
    script->Drag({400, 400}, {400, 200}, 10);  // pulling down at the top
    while (!script->IsFinished()) Frame();
    float pulled = Y(list);
    EXPECT_LT(pulled, -20.0f);
    EXPECT_GT(pulled, -190.0f);  // less than the finger moved
    Frame(60);
    EXPECT_NEAR(Y(list), 0.0f, 1e-3);

    // Clamped movement allows no overshoot, so the same drag has to leave the content at 0 after
    // only a few frames instead of the 60 given to the spring.
    list->SetMovementType(ScrollView::MovementType::Clamped);
    script->Drag({400, 400}, {400, 200}, 10);
    Play(5);
    EXPECT_NEAR(Y(list), 0.0f, 1e-3);
}

TEST_F(ScrollingTest, NormalizedPositionAndWheel) {
    ScrollView* list = VerticalList(panel->GetTransform(), 2000);
    std::vector<Vector2> seen;
    auto sub = list->EventOnValueChanged.Subscribe([&](Vector2 v) { seen.push_back(v); });
    // Normalized 0 is the bottom and 1 the top, so y = (1 - value) * 1500: 0 gives 1500 and 0.5
    // gives 750. Both are read back without running a frame, so the setter has to move the content
    // at once.
    list->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(list), 1500.0f, 1e-2);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0.0f, 1e-4);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().y, 0.0f, 1e-4);
    list->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(list), 750.0f, 1e-2);

    script->Scroll({400, 300}, {0, -1});  // a wheel step down
    Play();
    // One wheel unit moves the content by ScrollSensitivity(); a negative step moves it towards
    // the end, which raises y.
    EXPECT_NEAR(Y(list), 750.0f + list->ScrollSensitivity(), 1e-2);
    list->SetVerticalNormalizedPosition(0);
    script->Scroll({400, 300}, {0, -3});  // the wheel stops at the end
    Play();
    EXPECT_NEAR(Y(list), 1500.0f, 1e-2);
    // A wheel outside the list does nothing.
    script->Scroll({50, 300}, {0, 5});
    // x 50 lies left of the panel, which starts at 200. The step points upwards, so had it reached
    // the list, y would have dropped below 1500.
    Play();
    EXPECT_NEAR(Y(list), 1500.0f, 1e-2);
}

TEST_F(ScrollingTest, ContentOutsideTheViewportIsClipped) {
    ScrollView* list = VerticalList(panel->GetTransform(), 2000);
    Image* item = Box("Item", {200, -1000}, {100, 100}, list->Content());  // far below the view
    // Anchoring to the content's top left corner makes the position count from there: the centre
    // is 200 to the right and 1000 down, while the view shows only the first 500.
    item->GetGameObject()->GetRectTransform()->SetAnchors({0, 1}, {0, 1});
    Canvas::ForceUpdateCanvases();
    auto corners = item->GetRectTransform()->GetWorldCorners();
    // Corners 0 and 2 are diagonally opposite, so their average is the middle of the item.
    Vector2 inItem{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    for (const auto& hit : EventSystem::Current().RaycastAll(inItem))
        EXPECT_NE(hit.gameObject.Get(), item->GetGameObject());

    // An item across the bottom edge of the view (the panel ends at y 50): hit where
    // it shows, not where it hangs out below. The first check proves it can be hit at all.
    Image* edge = Box("Edge", {200, -475}, {100, 100}, list->Content());
    edge->GetGameObject()->GetRectTransform()->SetAnchors({0, 1}, {0, 1});
    Canvas::ForceUpdateCanvases();
    auto hitsEdge = [&](Vector2 at) {
        auto hits = EventSystem::Current().RaycastAll(at);
        return std::any_of(hits.begin(), hits.end(), [&](const auto& h) { return h.gameObject.Get() == edge->GetGameObject(); });
    };
    const auto edgeCorners = edge->GetRectTransform()->GetWorldCorners();
    // These two guards make sure the box really straddles the panel's bottom edge. Its centre is
    // at y 550 - 475 = 75, so it spans 25 to 125, and without that overlap the hit checks would
    // prove nothing.
    ASSERT_LT(edgeCorners[0].y, 45.0f);
    ASSERT_GT(edgeCorners[2].y, 60.0f);
    EXPECT_TRUE(hitsEdge({400, 55}));
    // Halfway between the box's lower edge and the panel's: (25 + 50) / 2 = 37.5, inside the box
    // but outside the view.
    EXPECT_FALSE(hitsEdge({400, (edgeCorners[0].y + 50) / 2}));
}

// Sets up three pages, each holding its own vertical list whose drags can be handed on to the
// pager. This gives two nested scrollers that compete for the same finger.
class PagerTest : public ScrollingTest {
protected:
    void SetUp() override {
        ScrollingTest::SetUp();
        pager = WidgetFactory::CreateHorizontalScrollSnap(panel->GetTransform(), "Pager");
        for (int i = 0; i < 3; ++i) {
            // The page is created without a parent and joins the hierarchy only through
            // AddChild(), which is why another layout pass follows the loop.
            GameObject* page = GameObject::CreateUI("Page" + std::to_string(i));
            lists.push_back(VerticalList(page->GetTransform(), 2000));
            auto* handoff = lists.back()->GetGameObject()->AddComponent<ScrollDragHandoff>();
            handoff->SetParent(pager->GetGameObject());
            handoff->Initialize();
            pager->AddChild(page);
        }
        Canvas::ForceUpdateCanvases();
        // Subscribed after the pages are in, so `pages` records only the changes a test causes
        // itself.
        subscription = pager->EventOnPageChanged.Subscribe([this](int p) { pages.push_back(p); });
    }
    // 0 on the first page and 400 less for each page after it, so page 2 sits at -800.
    float PagerX() const { return pager->Content()->AnchoredPosition().x; }

    HorizontalScrollSnap* pager = nullptr;
    std::vector<ScrollView*> lists;
    std::vector<int> pages;
    DisposablePtr subscription;
};

TEST_F(PagerTest, HorizontalDragInAVerticalListMovesThePager) {
    script->Drag({500, 300}, {300, 310}, 10);  // mostly sideways, to the left
    while (!script->IsFinished()) Frame();
    EXPECT_LT(PagerX(), -150.0f);          // the pages followed the finger
    EXPECT_NEAR(Y(lists[0]), 0.0f, 1e-3);  // the list did not scroll
    Frame(60);
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_NEAR(PagerX(), -400.0f, 1e-3);
    // One entry only: the drag and the snap that follows it must report the page change once, when
    // the page is really different.
    EXPECT_EQ(pages, std::vector<int>{1});

    // Along the list's own axis the list scrolls and the pager stays.
    script->Drag({400, 200}, {390, 400}, 10);
    // Page 1 now fills the view, so the finger lands on lists[1]. It moves 200 up and only 10
    // sideways, and the extra second would show any late snap of the pager.
    Play(60);
    EXPECT_GT(Y(lists[1]), 100.0f);
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_NEAR(PagerX(), -400.0f, 1e-3);
}

TEST_F(PagerTest, ShortPullsSpringBackAndEndsDoNotOverrun) {
    script->Drag({500, 300}, {440, 300}, 12);  // 60 of 400: too little, and slow
    Play(60);
    EXPECT_EQ(pager->CurrentPage(), 0);
    EXPECT_NEAR(PagerX(), 0.0f, 1e-3);
    // 250 px is more than half a page, but there is no page before the first, so the pager has to
    // come back and report nothing.
    script->Drag({300, 300}, {550, 300}, 10);  // to the right on the first page
    Play(60);
    EXPECT_EQ(pager->CurrentPage(), 0);
    EXPECT_TRUE(pages.empty());
    // A quick flick is enough even when short.
    script->Drag({500, 300}, {420, 300}, 2);
    // 80 px is only a fifth of a page, little more than the 60 px pull that failed above. What
    // differs is speed: 40 px a frame against 5.
    Play(60);
    EXPECT_EQ(pager->CurrentPage(), 1);
}

TEST_F(PagerTest, AddRemoveAndGoToPage) {
    EXPECT_EQ(pager->PageCount(), 3);
    pager->GoToScreen(7, false);  // clamped to the last
    EXPECT_EQ(pager->CurrentPage(), 2);
    // Checked without running a frame, since passing false moves the pager at once. The call after
    // it leaves the default in place and is given 60 frames to arrive.
    EXPECT_NEAR(PagerX(), -800.0f, 1e-3);
    pager->GoToScreen(1);
    Frame(60);
    EXPECT_NEAR(PagerX(), -400.0f, 1e-3);
    EXPECT_EQ(pages, (std::vector<int>{2, 1}));

    // RemoveChild() detaches the page and hands it back alive, so its name can still be read and
    // the caller has to destroy it. An index with no page gives null.
    GameObject* removed = pager->RemoveChild(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->Name(), "Page0");
    EXPECT_EQ(pager->PageCount(), 2);
    EXPECT_EQ(pager->RemoveChild(5), nullptr);
    Object::Destroy(removed);
    // Pages are laid side by side, each as wide as the viewport.
    for (int i = 0; i < pager->PageCount(); ++i) {
        auto* rt = pager->GetPage(i)->GetRectTransform();
        // The remaining pages close the gap at once: the former pages 1 and 2 now stand at 0 and
        // 400.
        EXPECT_NEAR(rt->AnchoredPosition().x, 400.0f * static_cast<float>(i), 1e-3);
        EXPECT_NEAR(rt->GetRect().width, 400.0f, 1e-3);
    }
    auto all = pager->RemoveAllChildren();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(pager->PageCount(), 0);
    pager->GoToScreen(1);  // nothing to go to
    EXPECT_EQ(pager->CurrentPage(), 0);
}

// Sets up a grid of two 200 px columns, which exactly fill the 400 px panel, and records what the
// grid asks its item callback for.
class GridTest : public ScrollingTest {
protected:
    void SetUp() override {
        ScrollingTest::SetUp();
        grid = WidgetFactory::CreateRecyclingGrid(panel->GetTransform(), "Grid");
        grid->AddItemTemplate("Cell", [](Transform* parent) {
            GameObject* cell = GameObject::CreateUI("Cell", parent);
            cell->AddComponent<Image>();
            return cell;
        });
        GridSettings settings;
        settings.columnCount = 2;
        settings.itemSize = {200, 200};
        grid->SetSettings(settings);
        Canvas::ForceUpdateCanvases();
    }
    // The callback takes an object from the grid, new or reused, for the requested index. The flag
    // stored on the item survives reuse, so `initialised` counts distinct objects while `asked`
    // logs every request.
    void Init(int count) {
        grid->InitGridView(count, [this](RecyclingGridView& g, int index, int, int) {
            GridItem* item = g.NewListViewItem("Cell");
            if (!item->InitHandlerCalled()) {
                item->SetInitHandlerCalled(true);
                ++initialised;
            }
            asked.push_back(index);
            return item;
        });
    }
    int LiveItemObjects() const {
        return static_cast<int>(canvasObject->GetComponentsInChildren<GridItem>(true).size());
    }
    ScrollView* Scroll() const { return grid->Scroll(); }

    RecyclingGridView* grid = nullptr;
    std::vector<int> asked;
    int initialised = 0;
};

TEST_F(GridTest, KeepsOnlyTheVisibleItemObjectsWhileScrolling) {
    Init(500);
    // 500 tall view, rows of 200: three rows in view at the top.
    EXPECT_EQ(grid->ShownItemCount(), 6);
    // 500 items in 2 columns make 250 rows of 200, so the content is 50000 tall and the scroll
    // range is 49500. The 300 steps below must therefore average at least 165 px each to reach the
    // end.
    EXPECT_NEAR(Scroll()->Content()->GetRect().height, 250 * 200.0f, 1e-2);
    std::set<int> everAsked;
    int mostShown = 0;
    for (int step = 0; step < 300; ++step) {
        script->Scroll({400, 300}, {0, -5});
        Frame();
        mostShown = std::max(mostShown, grid->ShownItemCount());
        ASSERT_LE(LiveItemObjects(), 10) << "step " << step;
        // The shown items are exactly those of the rows in view.
        float top = Scroll()->Content()->AnchoredPosition().y;
        // At top 330 the rows are 330 / 200 = 1 to 830 / 200 = 4, four rows or 8 items. At the
        // very end 50000 / 200 gives 250, one past the last row, hence the cap at 249.
        int firstRow = static_cast<int>(top / 200), lastRow = std::min(static_cast<int>((top + 500) / 200), 249);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = 0; column < 2; ++column)
                ASSERT_NE(grid->GetShownItemByItemIndex(row * 2 + column), nullptr) << row;
        ASSERT_EQ(grid->ShownItemCount(), (lastRow - firstRow + 1) * 2);
        for (int i : asked) everAsked.insert(i);
    }
    EXPECT_NEAR(Scroll()->VerticalNormalizedPosition(), 0.0f, 1e-3);  // reached the end
    EXPECT_EQ(everAsked.size(), 500u);                                // every item was asked for once in view
    EXPECT_LE(mostShown, 8);
    EXPECT_EQ(grid->CreatedItemCount(), LiveItemObjects());
    EXPECT_EQ(initialised, grid->CreatedItemCount());  // reused objects are not set up again
    GridItem* last = grid->GetShownItemByItemIndex(499);
    ASSERT_NE(last, nullptr);
    // 499 = 249 * 2 + 1, so the last item sits in row 249, column 1.
    EXPECT_EQ(last->Row(), 249);
    EXPECT_EQ(last->Column(), 1);
}

TEST_F(GridTest, ItemCountChangesResetThePosition) {
    Init(500);
    Scroll()->SetVerticalNormalizedPosition(0.5f);
    Frame();
    EXPECT_GT(Scroll()->Content()->AnchoredPosition().y, 1000.0f);
    asked.clear();
    // The new count takes effect inside the call: position, shown items and requests are all
    // checked before another frame runs. Clearing `asked` first leaves only the requests made by
    // this change.
    grid->SetListItemCount(3);
    EXPECT_EQ(Scroll()->Content()->AnchoredPosition().y, 0.0f);
    EXPECT_EQ(grid->ShownItemCount(), 3);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    grid->SetListItemCount(0);
    EXPECT_EQ(grid->ShownItemCount(), 0);
    Frame();
    // An unknown template gives nothing and says why.
    EXPECT_EQ(grid->NewListViewItem("Nope"), nullptr);
}

TEST_F(GridTest, ItemsAreLaidOutByColumnAndPadding) {
    GridSettings settings = grid->Settings();
    settings.columnCount = 3;
    settings.itemSize = {100, 150};
    settings.spacing = {10, 20};
    settings.paddingLeft = 30;
    settings.paddingTop = 5;
    grid->SetSettings(settings);
    Init(10);
    GridItem* fifth = grid->GetShownItemByItemIndex(4);
    ASSERT_NE(fifth, nullptr);
    auto* rt = fifth->GetGameObject()->GetRectTransform();
    // With three columns, index 4 is row 1, column 1. x is 30 padding plus one step of 100 + 10,
    // giving 140; y is 5 padding plus one step of 150 + 20, giving 175, negative because rows run
    // downwards.
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{30 + 110, -(5 + 170)}));
    EXPECT_EQ(rt->SizeDelta(), (Vector2{100, 150}));
}

}  // namespace
}  // namespace Engine::UI
