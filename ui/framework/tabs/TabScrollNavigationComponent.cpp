/*
 * Turns a list of categories into tabs and pages and keeps the selected tab and the visible page
 * in step. InitializeNavigation compares the new list with the shown one and, when they differ,
 * CreateTabs clears the old objects and builds the strip, then the tabs with their pages, then
 * fills in labels and page contents. Selection travels two ways: a tab click goes through
 * SetCurrentTab and scrolls the pager, while a page change comes back through UpdateTabs.
 * Templates, item source and parts have to be set before the first list, since setting them
 * rebuilds nothing.
 */
#include "ui/framework/tabs/TabScrollNavigationComponent.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/tween/TweenManager.h"

namespace MetaEngine {

namespace {
// Order counts: the same two ids swapped make a different list, because tabs and pages are matched
// to categories by index.
bool SameIds(const std::vector<Game::CategoryData>& a, const std::vector<Game::CategoryData>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Id != b[i].Id) return false;
    return true;
}
}  // namespace

void TabScrollNavigationComponent::SetParts(const Parts& parts) {
    _tabScroll = parts.tabScroll;
    _horizontalScrollSnap = parts.horizontalScrollSnap;
    _tabsViewPort = parts.tabsViewPort;
    _categoriesContainer = parts.categoriesContainer;
    // The old pager's subscription goes first, so a second call cannot leave two handlers
    // selecting tabs.
    if (_pageChanged) _pageChanged->Dispose();
    _pageChanged.reset();
    // A swipe to another page selects its tab.
    if (auto* pager = _horizontalScrollSnap.Get())
        _pageChanged = pager->EventOnPageChanged.Subscribe([this](int) { UpdateTabs(); });
}

void TabScrollNavigationComponent::InitializeNavigation(NavigationType id,
                                                        const std::vector<Game::CategoryData>& currentCategory,
                                                        bool showClear, Game::DeviceType deviceType) {
    // Both values are stored before the check because a rebuild passes them on to the pages in
    // InitCategories.
    _showClear = showClear;
    _deviceType = deviceType;
    // The own works' shelves may carry the same ids as a catalogue's categories: the list kind counts too.
    if (!(_hasList && id == _shownType && SameIds(currentCategory, _categories))) {
        _shownType = id;
        std::vector<std::string> names;
        names.reserve(currentCategory.size());
        for (const auto& category : currentCategory) names.push_back(category.Name);
        CreateTabs(names, currentCategory, id == NavigationType::MyWork);
    }
    Engine::Log::Info("<color=yellow>TabScrollNavigationComponent</color> <color=cyan> is Initialized </color>");
}

void TabScrollNavigationComponent::UpdateTabs() {
    // Goes straight to StartTabMovement, which does not call the pager, so a swipe does not order
    // another page scroll.
    if (auto* pager = _horizontalScrollSnap.Get()) StartTabMovement(pager->CurrentPage());
}

void TabScrollNavigationComponent::CreateTabs(const std::vector<std::string>& names,
                                              const std::vector<Game::CategoryData>& categories, bool expanded) {
    Clear();
    _hasList = true;
    ++_buildCount;
    _categories = categories;
    _pageCount = static_cast<int>(categories.size());

    const auto& stripBuilder = expanded ? _templates.expandedContentView : _templates.content;
    if (Engine::Transform* viewPort = _tabsViewPort.Get(); viewPort && stripBuilder) {
        Engine::GameObject* strip = stripBuilder(viewPort);
        _tabsContainer = strip;
        if (auto* scroll = _tabScroll.Get()) {
            scroll->SetContent(strip ? strip->GetRectTransform() : nullptr);
            scroll->SetEnabled(!expanded);  // the own works' strip does not scroll
        }
    }
    const auto& tabBuilder = expanded ? _templates.expandedTabView : _templates.tabView;
    Engine::GameObject* strip = _tabsContainer.Get();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (strip && tabBuilder) {
            Engine::GameObject* tab = tabBuilder(strip->GetTransform());
            if (tab) {
                tab->GetTransform()->SetLocalScale({1, 1, 1});
                if (auto* view = tab->GetComponent<TabElementView>()) _tabElementView.push_back(view);
            }
        }
        Engine::Transform* container = _categoriesContainer.Get();
        if (container && _templates.categoryView) {
            Engine::GameObject* page = _templates.categoryView(container);
            if (!page) continue;
            if (auto* view = page->GetComponent<CategoryView>()) {
                if (_itemSource) view->SetItemSource(_itemSource);
                _categoryViews.push_back(view);
            }
            if (auto* pager = _horizontalScrollSnap.Get()) pager->AddChild(page);
        }
    }
    // Clear left _currentTab at 0, so the first tab starts selected. The pager is initialised once
    // the loop has added the pages, and the pages receive their categories last.
    InitTabs(names);
    if (auto* pager = _horizontalScrollSnap.Get()) pager->Initialize();
    InitCategories();
}

void TabScrollNavigationComponent::Clear() {
    auto* pager = _horizontalScrollSnap.Get();
    for (std::size_t i = 0; i < _categoryViews.size(); ++i) {
        if (!pager) break;
        // Removing at index 0 works because the remaining pages move down: with three pages, three
        // calls empty the pager. If the pager is gone, the sweep of the container below destroys
        // the pages instead.
        if (Engine::GameObject* page = pager->RemoveChild(0)) Engine::Object::Destroy(page);
    }
    // The child list is copied for the loop, so destroying objects cannot disturb the iteration.
    if (Engine::Transform* container = _categoriesContainer.Get())
        for (Engine::Transform* child : std::vector(container->Children()))
            Engine::Object::Destroy(child->GetGameObject());
    if (Engine::GameObject* strip = _tabsContainer.Get())
        for (Engine::Transform* child : std::vector(strip->GetTransform()->Children()))
            Engine::Object::Destroy(child->GetGameObject());
    if (Engine::Transform* viewPort = _tabsViewPort.Get())
        for (Engine::Transform* child : std::vector(viewPort->Children()))
            Engine::Object::Destroy(child->GetGameObject());
    // These lists hold raw pointers to components just destroyed, so they must not outlast this
    // call.
    _tabElementView.clear();
    _categoryViews.clear();
    _currentTab = 0;
    // A rebuild keeps the same scroll view, so a tween still running for the old strip would move
    // the new one.
    for (auto& tween : _stripTweens) tween->Kill();
    _stripTweens.clear();
    if (pager) pager->Initialize();
}

void TabScrollNavigationComponent::InitTabs(const std::vector<std::string>& names) {
    const int count = static_cast<int>(_tabElementView.size());
    // With no tabs, count - 1 is -1; the inner max raises the upper bound to 0, since std::clamp
    // needs it to be no lower than the lower bound.
    _currentTab = std::clamp(_currentTab, 0, std::max(count - 1, 0));
    for (int i = 0; i < count; ++i) {
        const std::string label = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "";
        // Drive-mode name: the tab's button field and its place.
        _tabElementView[static_cast<std::size_t>(i)]->GetGameObject()->SetName("TabButton" + std::to_string(i));
        _tabElementView[static_cast<std::size_t>(i)]->Init(
            label,
            [this, i] {
                // The tab is selected at once, without waiting for the pager to report the page
                // change through UpdateTabs.
                SetCurrentTab(i);
                if (auto* pager = _horizontalScrollSnap.Get()) pager->GoToScreen(i);
            },
            i == _currentTab);
    }
}

void TabScrollNavigationComponent::SetCurrentTab(int newTab) {
    const int count = static_cast<int>(_categories.size());
    if (count == 0) return;
    if (newTab < 0) newTab = 0;
    MoveStripTo(static_cast<float>(newTab) / static_cast<float>(count));
    newTab = std::clamp(newTab, 0, count - 1);
    if (newTab != _currentTab) StartTabMovement(newTab);
}

void TabScrollNavigationComponent::StartTabMovement(int newTab) {
    const int count = static_cast<int>(_categories.size());
    if (count == 0) return;
    newTab = std::clamp(newTab, 0, count - 1);
    // The position runs from 0 to 1 across the tabs: with five categories, tab 2 gives 2 / 4 = 0.5
    // and tab 4 gives 1. A single category divides by 1 instead of 0 and stays at the start.
    MoveStripTo(static_cast<float>(newTab) / static_cast<float>(std::max(count - 1, 1)));
    for (std::size_t i = 0; i < _tabElementView.size(); ++i)
        _tabElementView[i]->Selected(static_cast<int>(i) == newTab);
    _currentTab = newTab;
}

void TabScrollNavigationComponent::InitCategories() {
    for (std::size_t i = 0; i < _categoryViews.size() && i < _categories.size(); ++i)
        _categoryViews[i]->InitializeCategory(_categories[i], _horizontalScrollSnap.Get(), _showClear, _deviceType);
}

void TabScrollNavigationComponent::MoveStripTo(float normalized) {
    // The tween callbacks copy this weak reference, so a scroll view destroyed in mid-move is
    // skipped.
    Engine::WeakRef<Engine::UI::ScrollView> scroll = _tabScroll;
    if (!scroll) return;
    // Finished tweens are dropped here, otherwise the list would grow with each move until the
    // next rebuild.
    std::erase_if(_stripTweens, [](const Platform::TweenPtr& t) { return !t->IsActive(); });
    _stripTweens.push_back(Tweens().To<float>(
        [scroll] { return scroll ? scroll->HorizontalNormalizedPosition() : 0.0f; },
        [scroll](const float& x) {
            if (scroll) scroll->SetHorizontalNormalizedPosition(x);
        },
        normalized, kTabMoveTime));
}

Platform::TweenManager& TabScrollNavigationComponent::Tweens() const {
    return _tweens ? *_tweens : Platform::TweenManager::Shared();
}

void TabScrollNavigationComponent::OnDestroy() {
    // The page handler captures this, so it must be detached before the component goes away.
    if (_pageChanged) _pageChanged->Dispose();
    _pageChanged.reset();
    for (auto& tween : _stripTweens) tween->Kill();
    _stripTweens.clear();
    BehaviourComponent::OnDestroy();
}

}  // namespace MetaEngine
