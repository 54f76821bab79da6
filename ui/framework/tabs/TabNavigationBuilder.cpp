/*
 * Builds the tab navigation's object tree in code: a tab strip along the top, a page scroller in
 * the middle and a bar with two buttons below. BuildTabScrollNavigation creates the fixed frame
 * once and hands its scrollers, the templates and the item source to a
 * TabScrollNavigationComponent, which a TabScrollNavigationView then drives. The templates run
 * later, when the component builds a list, and produce the strip, tabs and pages inside that
 * frame. The gallery and the own works share the same strip and tab functions, with a flag for the
 * expanded form.
 */
#include "ui/framework/tabs/TabNavigationBuilder.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "ui/framework/ScreenKit.h"

namespace MetaEngine {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
namespace UI = Engine::UI;

namespace {

constexpr float kTabBarHeight = 128;
constexpr float kBottomBarHeight = 176;
constexpr float kTabWidth = 280;

GameObject* BuildTab(Transform* parent, bool expanded) {
    GameObject* tab = Kit::Node(expanded ? "ExpandedTab" : "Tab", parent);
    auto* element = tab->AddComponent<UI::LayoutElement>();
    element->SetPreferredWidth(kTabWidth);
    // Flexible width lets the own works' tabs share whatever is left beyond their preferred 280
    // units; gallery tabs ask for no more than that, and their strip scrolls when they do not fit.
    if (expanded) element->SetFlexibleWidth(1);
    auto* hit = tab->AddComponent<UI::Image>();
    hit->SetColor(Color::Clear());  // the whole tab takes the tap
    auto* button = tab->AddComponent<UI::Button>();
    // TabElementView::Selected disables the selected tab's button and sets the colours itself, so
    // the button adds no look of its own.
    button->SetTransition(UI::Selectable::Transition::None);
    UI::Text* label = Kit::Label(tab->GetTransform(), "", 38, Kit::kMuted, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    // Insets are left, bottom, right, top; the 14 at the bottom lifts the label's box off the
    // tab's lower edge, where the underline lies.
    Kit::Stretch(label->GetGameObject(), 8, 14, 8, 0);
    GameObject* line = Kit::Node("ActiveLine", tab->GetTransform());
    Kit::Place(line, {0.5f, 0}, {96, 8}, {0, 12});
    Kit::Panel(line, Kit::kAccent, 4)->SetRaycastTarget(false);
    auto* view = tab->AddComponent<TabElementView>();
    view->SetParts(button, label, line, Kit::kInk, Kit::kMuted);
    return tab;
}

GameObject* BuildStrip(Transform* parent, bool expanded) {
    GameObject* strip = Kit::Node(expanded ? "ExpandedTabStrip" : "TabStrip", parent);
    Engine::RectTransform* rt = strip->GetRectTransform();
    auto* layout = strip->AddComponent<UI::HorizontalLayoutGroup>();
    layout->SetChildControlSize(true, true);
    if (expanded) {
        Kit::Stretch(strip);
        layout->SetChildForceExpand(true, true);
    } else {
        // Grows to the right from the left edge, as wide as its tabs.
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetPivot({0, 0.5f});
        rt->SetSizeDelta({0, 0});
        layout->SetChildForceExpand(false, true);
        layout->SetPadding({24, 24, 0, 0});
        // The fitter takes the width from the layout: four tabs of 280 plus 24 of padding at each
        // end make 4 * 280 + 48 = 1168, before any spacing.
        strip->AddComponent<UI::ContentSizeFitter>()->SetHorizontalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    }
    return strip;
}

GameObject* BuildPage(Transform* parent) {
    GameObject* page = Kit::Node("CategoryPage", parent);
    UI::RecyclingGridView* grid = UI::WidgetFactory::CreateRecyclingGrid(page->GetTransform(), "Grid");
    grid->GetRectTransform()->FillParent();
    UI::GridSettings settings;
    settings.spacing = {20, 28};
    settings.paddingTop = 24;
    settings.paddingBottom = 48;
    grid->SetSettings(settings);
    auto* handoff = grid->GetGameObject()->AddComponent<UI::ScrollDragHandoff>();
    auto* view = page->AddComponent<CategoryView>();
    // The page scroller is not known here; the view receives it later, through InitializeCategory.
    view->SetParts(handoff, grid);
    return page;
}

ButtonIcon* BottomButton(Transform* bar, const char* name, char32_t glyph, const char* text, NavigationType type,
                         float anchorX) {
    GameObject* go = Kit::Node(name, bar);
    Kit::Place(go, {anchorX, 0.5f}, {320, 140});
    auto* hit = go->AddComponent<UI::Image>();
    hit->SetColor(Color::Clear());
    auto* button = go->AddComponent<UI::Button>();
    button->SetTransition(UI::Selectable::Transition::None);
    UI::Text* icon = Kit::Icon(go->GetTransform(), glyph, 54, Kit::kMuted);
    // Icon and label centres are 22 + 40 = 62 apart and half their heights add up to 35 + 22 = 57,
    // so a gap of 5 remains between the boxes.
    Kit::Place(icon->GetGameObject(), {0.5f, 0.5f}, {120, 70}, {0, 22});
    UI::Text* label = Kit::Label(go->GetTransform(), text, 28, Kit::kMuted);
    Kit::Place(label->GetGameObject(), {0.5f, 0.5f}, {300, 44}, {0, -40});
    auto* tag = go->AddComponent<ButtonIcon>();
    tag->SetParts(button, icon, type);
    return tag;
}

}  // namespace

TabNavigationTemplates DefaultTabNavigationTemplates() {
    TabNavigationTemplates templates;
    templates.tabView = [](Transform* parent) { return BuildTab(parent, false); };
    templates.expandedTabView = [](Transform* parent) { return BuildTab(parent, true); };
    templates.content = [](Transform* parent) { return BuildStrip(parent, false); };
    templates.expandedContentView = [](Transform* parent) { return BuildStrip(parent, true); };
    templates.categoryView = BuildPage;
    return templates;
}

TabScrollNavigationView* BuildTabScrollNavigation(Transform* parent, std::shared_ptr<const CategoryItemSource> items,
                                                  TabNavigationTemplates templates) {
    GameObject* root = Kit::Node("TabScrollNavigation", parent);
    Kit::Stretch(root);

    // The tab strip: a clipped horizontal scroll view whose content is the strip made for each list.
    GameObject* tabBar = Kit::Node("TabBar", root->GetTransform());
    Engine::RectTransform* barRect = tabBar->GetRectTransform();
    barRect->SetAnchors({0, 1}, {1, 1});
    // With the pivot on its top edge the bar hangs down from the parent's top by its full height.
    barRect->SetPivot({0.5f, 1});
    barRect->SetSizeDelta({0, kTabBarHeight});
    barRect->SetAnchoredPosition({0, 0});
    GameObject* divider = Kit::Node("Divider", tabBar->GetTransform());
    Engine::RectTransform* dividerRect = divider->GetRectTransform();
    dividerRect->SetAnchors({0, 0}, {1, 0});
    dividerRect->SetSizeDelta({-48, 2});
    divider->AddComponent<UI::Image>()->SetColor(Kit::kTrack);
    GameObject* tabScrollObject = Kit::Node("TabScroll", tabBar->GetTransform());
    Kit::Stretch(tabScrollObject);
    tabScrollObject->AddComponent<UI::RectMask>();
    // The clear image gives drags that start between or beside the tabs something to hit.
    tabScrollObject->AddComponent<UI::Image>()->SetColor(Color::Clear());
    auto* tabScroll = tabScrollObject->AddComponent<UI::ScrollView>();
    tabScroll->SetHorizontal(true);
    tabScroll->SetVertical(false);

    // The pages between the strip and the bottom bar.
    UI::HorizontalScrollSnap* pager = UI::WidgetFactory::CreateHorizontalScrollSnap(root->GetTransform(), "Pages");
    // The insets match the two bars: in a parent 1920 high the pages get 1920 - 176 - 128 = 1616.
    Kit::Stretch(pager->GetGameObject(), 0, kBottomBarHeight, 0, kTabBarHeight);

    // The bottom bar: a white band with a soft shadow and the two list buttons.
    GameObject* bottom = Kit::Node("BottomBar", root->GetTransform());
    Engine::RectTransform* bottomRect = bottom->GetRectTransform();
    bottomRect->SetAnchors({0, 0}, {1, 0});
    bottomRect->SetPivot({0.5f, 0});
    bottomRect->SetSizeDelta({0, kBottomBarHeight});
    Kit::Panel(bottom, Kit::kCard, 48);
    Kit::Shadow(bottom->GetTransform(), 48, 0.10f);
    // The view keeps these as raw pointers, so the buttons must live as long as it does; here they
    // sit under the same root object. On a bar 1000 wide the anchors put the centres at 280 and
    // 720, leaving 440 - 320 = 120 between the buttons.
    std::vector<ButtonIcon*> buttons = {
        BottomButton(bottom->GetTransform(), "GalleryButton", Kit::kIconTh, "Gallery", NavigationType::Main, 0.28f),
        BottomButton(bottom->GetTransform(), "MyWorkButton", Kit::kIconHeart, "My works", NavigationType::MyWork,
                     0.72f),
    };

    auto* component = root->AddComponent<TabScrollNavigationComponent>();
    component->SetTemplates(std::move(templates));
    component->SetItemSource(std::move(items));
    // On a rebuild the component destroys the children of these last two transforms, so nothing
    // permanent may be parented to them. The divider survives because it hangs under TabBar, not
    // under TabScroll.
    component->SetParts({tabScroll, pager, tabScrollObject->GetTransform(), pager->Content()->GetTransform()});
    auto* view = root->AddComponent<TabScrollNavigationView>();
    view->SetParts(component, std::move(buttons), Kit::kAccent, Kit::kMuted);
    return view;
}

}  // namespace MetaEngine
