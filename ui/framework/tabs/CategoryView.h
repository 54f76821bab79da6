#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/scene/Math.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/tabs/CategoryData.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class GridItem;
class HorizontalScrollSnap;
class RecyclingGridView;
class ScrollDragHandoff;
}  // namespace UI
}  // namespace Engine

namespace MetaEngine {

// How the pages fill their items; given by the screen that uses the
// navigation (the lobby gives its item template and item views).
struct CategoryItemSource {
    std::string templateName = "LobbyWindowItem";
    // Makes one item object under `parent` (its root is sized by the grid).
    std::function<Engine::GameObject*(Engine::Transform* parent)> build;
    // The first use of an item object: give its view its model.
    std::function<void(Engine::UI::GridItem& item, bool showClear)> setUp;
    // Each time the object shows a pattern (objects are recycled as the grid scrolls).
    std::function<void(Engine::UI::GridItem& item, int patternId)> update;
};

// One page of the navigation: a vertical recycling grid of the category's
// patterns, laid out for the device class, whose sideways drags go to the
// page scroller. Main thread only.
class CategoryView final : public BehaviourComponent {
public:
    static constexpr int kMobileColumnCount = 2;
    static constexpr int kTabletColumnCount = 3;
    static constexpr float kLeftPaddingStandard = 30;
    static constexpr float kLeftPaddingLong = 20;
    static constexpr float kLeftPaddingTablet = 40;
    static constexpr Engine::Vector2 kStandardItemSize{500, 500};
    static constexpr Engine::Vector2 kLongItemSize{460, 460};
    static constexpr Engine::Vector2 kTabletItemSize{600, 600};

    // `scrollConflictManager` may be null.
    void SetParts(Engine::UI::ScrollDragHandoff* scrollConflictManager, Engine::UI::RecyclingGridView* loopList);
    // Also registers the item template with the grid.
    void SetItemSource(std::shared_ptr<const CategoryItemSource> source);

    void InitializeCategory(const Game::CategoryData& categoryData, Engine::UI::HorizontalScrollSnap* parentScroll,
                            bool showClear, Game::DeviceType deviceType);

    const Game::CategoryData& CurrentCategory() const { return _currentCategoryData; }
    bool ShowClear() const { return _showClear; }
    Engine::UI::RecyclingGridView* LoopList() const { return _loopList.Get(); }
    Engine::UI::ScrollDragHandoff* ScrollConflictManager() const { return _scrollConflictManager.Get(); }

private:
    Engine::UI::GridItem* GetItem(Engine::UI::RecyclingGridView& grid, int itemIndex, int row, int column);

    Engine::WeakRef<Engine::UI::ScrollDragHandoff> _scrollConflictManager;
    Engine::WeakRef<Engine::UI::RecyclingGridView> _loopList;
    std::shared_ptr<const CategoryItemSource> _itemSource;
    Game::CategoryData _currentCategoryData;
    bool _showClear = false;
};

}  // namespace MetaEngine
