#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine {
class RectTransform;
}

namespace Engine::UI {

class RecyclingGridView;
class ScrollView;

// The grid's mark on each item object it made.
class GridItem : public Behaviour {
public:
    GridItem() { SetReceivesFrameCalls(false); }

    const std::string& TemplateName() const { return _templateName; }
    int ItemIndex() const { return _itemIndex; }
    int Row() const { return _row; }
    int Column() const { return _column; }
    RecyclingGridView* Grid() const { return _grid.Get(); }
    // For the provider: whether it has already set this object up once.
    bool InitHandlerCalled() const { return _initHandlerCalled; }
    void SetInitHandlerCalled(bool value) { _initHandlerCalled = value; }

private:
    friend class RecyclingGridView;
    std::string _templateName;
    WeakRef<RecyclingGridView> _grid;
    int _itemIndex = -1;
    int _row = -1;
    int _column = -1;
    bool _initHandlerCalled = false;
};

struct GridSettings {
    int columnCount = 2;
    Vector2 itemSize{100, 100};
    Vector2 spacing{0, 0};
    float paddingLeft = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
};

// A vertical grid of many items that only makes objects for the rows in
// view: as the scroll view moves, rows that leave are put back in a pool by
// template name and reused for rows that come in. The provider is asked for
// the object of each item index as it comes into view; it takes one from
// NewListViewItem and fills it. Needs a ScrollView on the same object, whose
// content is the grid's content.
class RecyclingGridView : public Behaviour {
public:
    using ItemProvider = std::function<GridItem*(RecyclingGridView& grid, int itemIndex, int row, int column)>;
    using ItemBuilder = std::function<GameObject*(Transform* parent)>;

    RecyclingGridView() = default;
    RecyclingGridView(const RecyclingGridView&) = delete;

    // A template by its object's name (the object is kept as the original and stays inactive).
    void AddItemTemplate(GameObject* original);
    // A template made by code.
    void AddItemTemplate(std::string name, ItemBuilder builder);
    GameObject* ItemTemplate(const std::string& name) const;

    const GridSettings& Settings() const { return _settings; }
    void SetSettings(const GridSettings& settings);
    void SetPaddingLeft(float padding);

    void InitGridView(int itemCount, ItemProvider provider);
    bool IsInitialized() const { return static_cast<bool>(_provider); }
    int ItemCount() const { return _itemCount; }
    // Changes the item count: back to the top, every shown item asked for again.
    void SetListItemCount(int count, bool resetPosition = true);
    // Asks the provider again for every shown item.
    void RefreshAllShownItems();
    // Scrolls so that the row of `itemIndex` is at the top (as far as the content allows).
    void MovePanelToItemIndex(int itemIndex);

    // For the provider: an object of the named template, reused when one is free.
    GridItem* NewListViewItem(const std::string& templateName);

    int ShownItemCount() const { return static_cast<int>(_shown.size()); }
    GridItem* GetShownItemByItemIndex(int itemIndex) const;
    // Every item object the grid holds, shown or pooled.
    int CreatedItemCount() const { return _created; }

    ScrollView* Scroll() const;
    RectTransform* Content() const;
    // Lays out and refills now (done every frame when something moved).
    void Refresh(bool force = false);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Template {
        ItemBuilder builder;
        WeakRef<GameObject> original;
    };
    void Recycle(GridItem* item);
    void Place(GridItem* item, int row, int column);
    float RowHeight() const { return _settings.itemSize.y + _settings.spacing.y; }
    int RowCount() const;
    void UpdateContentSize();

    std::unordered_map<std::string, Template> _templates;
    std::unordered_map<std::string, std::vector<WeakRef<GridItem>>> _pool;
    std::unordered_map<int, WeakRef<GridItem>> _shown;
    ItemProvider _provider;
    GridSettings _settings;
    DisposablePtr _scrollSubscription;
    int _itemCount = 0;
    int _created = 0;
    float _lastScroll = -1e30f;
    float _lastViewHeight = -1;
    int _lastFirst = -1, _lastLast = -2;
    bool _dirty = true;
};

}  // namespace Engine::UI
