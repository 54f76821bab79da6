#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/tween/Tween.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/tabs/CategoryData.h"
#include "ui/framework/tabs/CategoryView.h"
#include "ui/framework/tabs/TabElementView.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class HorizontalScrollSnap;
class ScrollView;
}  // namespace UI
}  // namespace Engine
namespace Platform {
class TweenManager;
}

namespace MetaEngine {

// The templates the navigation builds its parts from; each makes one object under `parent`.
struct TabNavigationTemplates {
    using Builder = std::function<Engine::GameObject*(Engine::Transform* parent)>;
    Builder tabView;                  // a tab with a TabElementView (gallery)
    Builder expandedTabView;          // the same for the own works
    Builder content;                  // the tab strip's container (gallery: it scrolls)
    Builder expandedContentView;      // the own works' strip container (fixed)
    Builder categoryView;             // a page with a CategoryView
};

// The tabs and pages of one category list: a strip of tabs over a page
// scroller with one recycling grid per category. Building a different list
// rebuilds everything; a tab click scrolls to its page and a page swipe
// selects its tab, the strip following in 0.2 s. Main thread only.
class TabScrollNavigationComponent final : public BehaviourComponent {
public:
    static constexpr float kTabMoveTime = 0.2f;

    struct Parts {
        Engine::UI::ScrollView* tabScroll = nullptr;
        Engine::UI::HorizontalScrollSnap* horizontalScrollSnap = nullptr;
        Engine::Transform* tabsViewPort = nullptr;
        Engine::Transform* categoriesContainer = nullptr;
    };
    void SetParts(const Parts& parts);
    void SetTemplates(TabNavigationTemplates templates) { _templates = std::move(templates); }
    // How every page fills its items.
    void SetItemSource(std::shared_ptr<const CategoryItemSource> source) { _itemSource = std::move(source); }
    void SetTweenManager(Platform::TweenManager* tweens) { _tweens = tweens; }

    void InitializeNavigation(NavigationType id, const std::vector<Game::CategoryData>& currentCategory,
                              bool showClear, Game::DeviceType deviceType);
    // Selects the tab of the page scroller's current page.
    void UpdateTabs();
    void SetCurrentTab(int newTab);

    int CurrentTab() const { return _currentTab; }
    int PageCount() const { return _pageCount; }
    const std::vector<Game::CategoryData>& Categories() const { return _categories; }
    const std::vector<TabElementView*>& Tabs() const { return _tabElementView; }
    const std::vector<CategoryView*>& Pages() const { return _categoryViews; }
    Engine::GameObject* TabsContainer() const { return _tabsContainer.Get(); }
    Engine::UI::ScrollView* TabScroll() const { return _tabScroll.Get(); }
    Engine::UI::HorizontalScrollSnap* PageScroller() const { return _horizontalScrollSnap.Get(); }
    // Times the tabs and pages were built from scratch.
    int BuildCount() const { return _buildCount; }

protected:
    void OnDestroy() override;

private:
    void CreateTabs(const std::vector<std::string>& names, const std::vector<Game::CategoryData>& categories,
                    bool expanded);
    void Clear();
    void InitTabs(const std::vector<std::string>& names);
    void StartTabMovement(int newTab);
    void InitCategories();
    void MoveStripTo(float normalized);
    Platform::TweenManager& Tweens() const;

    TabNavigationTemplates _templates;
    std::shared_ptr<const CategoryItemSource> _itemSource;
    Engine::WeakRef<Engine::UI::ScrollView> _tabScroll;
    Engine::WeakRef<Engine::UI::HorizontalScrollSnap> _horizontalScrollSnap;
    Engine::WeakRef<Engine::Transform> _tabsViewPort;
    Engine::WeakRef<Engine::Transform> _categoriesContainer;
    Engine::WeakRef<Engine::GameObject> _tabsContainer;
    Engine::DisposablePtr _pageChanged;

    int _currentTab = 0;
    std::vector<Game::CategoryData> _categories;
    std::vector<TabElementView*> _tabElementView;
    std::vector<CategoryView*> _categoryViews;
    int _pageCount = 0;
    bool _showClear = false;
    Game::DeviceType _deviceType = Game::DeviceType::Standard;
    bool _hasList = false;
    NavigationType _shownType = NavigationType::Main;
    int _buildCount = 0;
    Platform::TweenManager* _tweens = nullptr;
    std::vector<Platform::TweenPtr> _stripTweens;
};

}  // namespace MetaEngine
