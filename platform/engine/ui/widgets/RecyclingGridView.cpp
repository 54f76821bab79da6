/*
 * Shows a long list as a grid while keeping objects just for the rows in view. Refresh works out
 * the visible rows from the content's position, recycles items outside them into _pool, then asks
 * the provider for each index missing from _shown. The provider calls back into NewListViewItem,
 * which takes from the pool before it builds anew. Scroll events and LateUpdate both lead to
 * Refresh, which returns early while the row range and view height stay the same and _dirty is
 * unset. Templates have to be added before InitGridView, because that already fills the first
 * rows.
 */
#include "platform/engine/ui/widgets/RecyclingGridView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/widgets/ScrollView.h"

namespace Engine::UI {

void RecyclingGridView::AddItemTemplate(GameObject* original) {
    if (!original) return;
    original->SetActive(false);
    Template t;
    t.original = original;
    // The builder holds the original weakly: once that object is gone it returns nullptr, and
    // NewListViewItem does too.
    WeakRef<GameObject> weak = original;
    t.builder = [weak](Transform* parent) -> GameObject* {
        GameObject* o = weak.Get();
        return o ? GameObject::Instantiate(o, parent) : nullptr;
    };
    _templates[original->Name()] = std::move(t);
}

void RecyclingGridView::AddItemTemplate(std::string name, ItemBuilder builder) {
    Template t;
    t.builder = std::move(builder);
    _templates[std::move(name)] = std::move(t);
}

GameObject* RecyclingGridView::ItemTemplate(const std::string& name) const {
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : it->second.original.Get();
}

ScrollView* RecyclingGridView::Scroll() const {
    return GetComponent<ScrollView>();
}

RectTransform* RecyclingGridView::Content() const {
    ScrollView* scroll = Scroll();
    return scroll ? scroll->Content() : nullptr;
}

// At least one column is enforced because RowCount and Refresh divide by the column count. Once
// initialized, the shown items are all recycled and requested again, with the scroll position
// kept.
void RecyclingGridView::SetSettings(const GridSettings& settings) {
    _settings = settings;
    _settings.columnCount = std::max(settings.columnCount, 1);
    _settings.itemSize.x = std::max(settings.itemSize.x, 1.0f);
    _settings.itemSize.y = std::max(settings.itemSize.y, 1.0f);
    _dirty = true;
    for (auto& [name, t] : _templates)
        if (GameObject* o = t.original.Get())
            if (RectTransform* rt = o->GetRectTransform()) rt->SetSizeDelta(_settings.itemSize);
    if (IsInitialized()) SetListItemCount(_itemCount, false);
}

// The left padding has no part in the content height, so marking the grid dirty is enough: the
// next Refresh places the shown items again without asking the provider for them.
void RecyclingGridView::SetPaddingLeft(float padding) {
    _settings.paddingLeft = padding;
    _dirty = true;
}

// Rounds up so that a partly filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows,
// and 0 items give 0.
int RecyclingGridView::RowCount() const {
    return (_itemCount + _settings.columnCount - 1) / _settings.columnCount;
}

// Spacing lies between rows, not after the last: 3 rows of 100 with spacing 10 and 5 of padding at
// both ends need 330.
void RecyclingGridView::UpdateContentSize() {
    RectTransform* content = Content();
    if (!content) return;
    int rows = RowCount();
    float height = _settings.paddingTop + _settings.paddingBottom;
    if (rows > 0)
        height += static_cast<float>(rows) * _settings.itemSize.y + static_cast<float>(rows - 1) * _settings.spacing.y;
    // Anchored to the top of the viewport, as wide as it.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, height});
}

void RecyclingGridView::InitGridView(int itemCount, ItemProvider provider) {
    _provider = std::move(provider);
    if (!Scroll() || !Content()) Log::Error("[RecyclingGridView] needs a ScrollView with a content on the same object");
    if (ScrollView* scroll = Scroll()) {
        // A weak reference, so a scroll event that arrives after the grid is gone does nothing.
        WeakRef<RecyclingGridView> self = this;
        _scrollSubscription = scroll->EventOnValueChanged.Subscribe([self](Vector2) {
            if (auto* grid = self.Get()) grid->Refresh();
        });
    }
    SetListItemCount(itemCount, true);
}

void RecyclingGridView::SetListItemCount(int count, bool resetPosition) {
    _itemCount = std::max(count, 0);
    // Walks a copy, so a change to _shown while items are being deactivated cannot invalidate the
    // loop.
    for (auto& [index, item] : std::unordered_map<int, WeakRef<GridItem>>(_shown))
        if (GridItem* i = item.Get()) Recycle(i);
    _shown.clear();
    UpdateContentSize();
    if (resetPosition) {
        if (RectTransform* content = Content()) content->SetAnchoredPosition({content->AnchoredPosition().x, 0});
        if (ScrollView* scroll = Scroll()) scroll->StopMovement();
    }
    // Has to be forced: the visible range may be the same as before, yet _shown is now empty.
    Refresh(true);
}

void RecyclingGridView::RefreshAllShownItems() {
    for (auto& [index, item] : std::unordered_map<int, WeakRef<GridItem>>(_shown))
        if (GridItem* i = item.Get()) Recycle(i);
    _shown.clear();
    Refresh(true);
}

// With 3 columns and a row height of 110, index 7 is in row 2, so the content moves to 220 plus
// the top padding. The limit keeps the last rows from being pulled above the bottom of the view.
void RecyclingGridView::MovePanelToItemIndex(int itemIndex) {
    RectTransform* content = Content();
    ScrollView* scroll = Scroll();
    if (!content || !scroll || _itemCount == 0) return;
    itemIndex = std::clamp(itemIndex, 0, _itemCount - 1);
    float y = _settings.paddingTop + static_cast<float>(itemIndex / _settings.columnCount) * RowHeight();
    float maxY = std::max(0.0f, content->GetRect().height - scroll->ViewBounds().height);
    content->SetAnchoredPosition({content->AnchoredPosition().x, std::min(y, maxY)});
    // Leftover speed would carry the content away from the row just chosen.
    scroll->StopMovement();
    Refresh(true);
}

// A pooled item keeps its InitHandlerCalled flag, which lets the provider skip one-time setup. The
// provider should return the item it takes here, because Refresh enters just the returned item in
// _shown, and from there it finds its way back to the pool.
GridItem* RecyclingGridView::NewListViewItem(const std::string& templateName) {
    auto& pool = _pool[templateName];
    while (!pool.empty()) {
        GridItem* item = pool.back().Get();
        pool.pop_back();
        // Pool entries are weak and may have been destroyed meanwhile; those are dropped and the
        // search goes on.
        if (item && !item->IsDestroyPending()) {
            item->GetGameObject()->SetActive(true);
            return item;
        }
    }
    auto it = _templates.find(templateName);
    RectTransform* content = Content();
    if (it == _templates.end() || !content) {
        Log::Error("[RecyclingGridView] no item template named \"" + templateName + "\"");
        return nullptr;
    }
    GameObject* object = it->second.builder(content);
    if (!object) return nullptr;
    // A builder made by code may ignore the parent it is given, but Place needs the item under the
    // content.
    if (object->GetTransform()->Parent() != content) object->GetTransform()->SetParent(content, false);
    object->SetActive(true);
    auto* item = object->GetComponent<GridItem>();
    if (!item) item = object->AddComponent<GridItem>();
    item->_templateName = templateName;
    item->_grid = this;
    // Reset because the built object may already carry a GridItem with the flag set.
    item->_initHandlerCalled = false;
    ++_created;
    return item;
}

// Leaves _shown alone; the callers remove the entry themselves.
void RecyclingGridView::Recycle(GridItem* item) {
    item->GetGameObject()->SetActive(false);
    item->_itemIndex = -1;
    _pool[item->_templateName].emplace_back(item);
}

// Measured from the top left corner of the content, where y grows upwards, hence the minus. With
// items of 100, spacing 10 and no padding, row 1, column 2 lands at (220, -110).
void RecyclingGridView::Place(GridItem* item, int row, int column) {
    auto* rt = item->GetGameObject()->GetRectTransform();
    if (!rt) return;
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(_settings.itemSize);
    float x = _settings.paddingLeft + static_cast<float>(column) * (_settings.itemSize.x + _settings.spacing.x);
    float y = _settings.paddingTop + static_cast<float>(row) * RowHeight();
    rt->SetAnchoredPosition({x, -y});
}

GridItem* RecyclingGridView::GetShownItemByItemIndex(int itemIndex) const {
    auto it = _shown.find(itemIndex);
    return it == _shown.end() ? nullptr : it->second.Get();
}

void RecyclingGridView::Refresh(bool force) {
    RectTransform* content = Content();
    ScrollView* scroll = Scroll();
    if (!content || !scroll || !_provider) return;
    float scrollY = content->AnchoredPosition().y;
    float viewHeight = scroll->ViewBounds().height;
    int columns = _settings.columnCount;
    int rows = RowCount();
    // With no rows or no view height this empty range stays, giving a last index of -1: everything
    // shown is recycled and nothing requested.
    int first = 0, last = -1;
    if (rows > 0 && viewHeight > 0) {
        float rowHeight = RowHeight();
        // At scroll 250 with a view of 280, row height 110 and no padding, the rows are
        // floor(2.27) = 2 to floor(4.82) = 4. Clamping covers a content pulled past its ends.
        first = static_cast<int>(std::floor((scrollY - _settings.paddingTop) / rowHeight));
        last = static_cast<int>(std::floor((scrollY + viewHeight - _settings.paddingTop) / rowHeight));
        first = std::clamp(first, 0, rows - 1);
        last = std::clamp(last, first, rows - 1);
    }
    // Within the same range there is nothing to do, because the items are children of the content
    // and move along with it.
    if (!force && !_dirty && first == _lastFirst && last == _lastLast && viewHeight == _lastViewHeight) return;
    _dirty = false;
    _lastFirst = first;
    _lastLast = last;
    _lastViewHeight = viewHeight;
    _lastScroll = scrollY;

    int firstIndex = first * columns;
    // Cuts off a partly filled last row: rows up to 4 in 3 columns end at index 14, but with 14
    // items at 13.
    int lastIndex = std::min((last + 1) * columns, _itemCount) - 1;
    // Recycling comes before filling, so the rows that leave supply the objects for those that
    // enter.
    for (auto it = _shown.begin(); it != _shown.end();) {
        GridItem* item = it->second.Get();
        if (!item || it->first < firstIndex || it->first > lastIndex) {
            if (item) Recycle(item);
            it = _shown.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = firstIndex; index <= lastIndex; ++index) {
        int row = index / columns, column = index % columns;
        if (GridItem* shown = GetShownItemByItemIndex(index)) {
            Place(shown, row, column);
            continue;
        }
        // The item's own index, row and column are set after this call, so the provider has to use
        // its arguments. On nullptr the cell stays empty until a later pass asks again.
        GridItem* item = _provider(*this, index, row, column);
        if (!item) continue;
        item->_itemIndex = index;
        item->_row = row;
        item->_column = column;
        Place(item, row, column);
        _shown[index] = item;
    }
}

void RecyclingGridView::OnEnable() {
    _dirty = true;
}

void RecyclingGridView::OnDisable() {}

// Picks up what raises no scroll event, such as a resized view or a new left padding.
void RecyclingGridView::LateUpdate() {
    Refresh(false);
}

}  // namespace Engine::UI
