/*
 * Fills one page with a recycling grid over the items of a category. SetParts supplies the grid,
 * SetItemSource registers the item template with it, and InitializeCategory stores the category
 * and starts or refreshes the grid. The grid then asks GetItem for its cells, which takes an item
 * object from the grid, sets it up on first use and updates it with the pattern id at that index.
 */
#include "ui/framework/tabs/CategoryView.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"

namespace MetaEngine {

void CategoryView::SetParts(Engine::UI::ScrollDragHandoff* scrollConflictManager,
                            Engine::UI::RecyclingGridView* loopList) {
    _scrollConflictManager = scrollConflictManager;
    _loopList = loopList;
}

void CategoryView::SetItemSource(std::shared_ptr<const CategoryItemSource> source) {
    _itemSource = std::move(source);
    auto* grid = _loopList.Get();
    // Needs the grid from SetParts. If that comes later, the source is kept but its template is
    // not registered.
    if (grid && _itemSource && _itemSource->build) grid->AddItemTemplate(_itemSource->templateName, _itemSource->build);
}

void CategoryView::InitializeCategory(const Game::CategoryData& categoryData,
                                      Engine::UI::HorizontalScrollSnap* parentScroll, bool showClear,
                                      Game::DeviceType deviceType) {
    _currentCategoryData = categoryData;
    _showClear = showClear;
    if (auto* handoff = _scrollConflictManager.Get()) {
        handoff->SetParent(parentScroll ? parentScroll->GetGameObject() : nullptr);
        handoff->Initialize();
    }
    auto* grid = _loopList.Get();
    if (!grid) return;
    // A category without a list counts as empty.
    const int count = categoryData.Items ? static_cast<int>(categoryData.Items->size()) : 0;
    // On later calls only the item count is passed on: the padding, columns and item size chosen
    // at the first call stay. The category was replaced above, so GetItem already reads the new
    // list.
    if (grid->IsInitialized()) {
        grid->SetListItemCount(count, true);
        return;
    }
    // Works on a copy of the grid's current settings, so the fields not set below keep their
    // values.
    Engine::UI::GridSettings settings = grid->Settings();
    switch (deviceType) {
        case Game::DeviceType::Long:
            // The left padding and columns alone take 20 + 2 * 460 = 940 units here, 40 + 3 * 600
            // = 1840 on Tablet and 30 + 2 * 500 = 1030 on Standard.
            settings.paddingLeft = kLeftPaddingLong;
            settings.columnCount = kMobileColumnCount;
            settings.itemSize = kLongItemSize;
            break;
        case Game::DeviceType::Tablet:
            settings.paddingLeft = kLeftPaddingTablet;
            settings.columnCount = kTabletColumnCount;
            settings.itemSize = kTabletItemSize;
            break;
        case Game::DeviceType::Standard:
            settings.paddingLeft = kLeftPaddingStandard;
            settings.columnCount = kMobileColumnCount;
            settings.itemSize = kStandardItemSize;
            break;
    }
    // Also resizes the item template to the item size.
    grid->SetSettings(settings);
    grid->InitGridView(count, [this](Engine::UI::RecyclingGridView& g, int itemIndex, int row, int column) {
        return GetItem(g, itemIndex, row, column);
    });
}

Engine::UI::GridItem* CategoryView::GetItem(Engine::UI::RecyclingGridView& grid, int itemIndex, int row,
                                            int column) {
    (void)row;
    (void)column;
    const std::string name = _itemSource ? _itemSource->templateName : std::string("LobbyWindowItem");
    Engine::UI::GridItem* item = grid.NewListViewItem(name);
    if (!item) return nullptr;
    // The flag lives on the item object, so a recycled one skips this step; `_showClear` is handed
    // over only at an object's first use.
    if (!item->InitHandlerCalled()) {
        item->SetInitHandlerCalled(true);
        if (_itemSource && _itemSource->setUp) _itemSource->setUp(*item, _showClear);
    }
    const auto& items = _currentCategoryData.Items;
    // With 5 items the valid indexes are 0 to 4; for others the item is returned without an
    // update.
    if (items && itemIndex >= 0 && itemIndex < static_cast<int>(items->size()) && _itemSource && _itemSource->update)
        _itemSource->update(*item, (*items)[static_cast<std::size_t>(itemIndex)]);
    return item;
}

}  // namespace MetaEngine
