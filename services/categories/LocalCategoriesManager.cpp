/*
 * Keeps the player's pattern ids on two shelves, plus a list of imported ids, and writes them to
 * storage. Initialize loads both records and repairs the shelves; after that each edit changes the
 * lists in memory and stores the whole record again. Shelves are found by position, so the shelf
 * edits check that two exist and do nothing otherwise, as may be the case before Initialize.
 */
#include "services/categories/LocalCategoriesManager.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "storage/StorageDataManager.h"
#include "storage/records/StorageKeys.h"

namespace Game::Managers {
namespace {

std::shared_ptr<CategoryData> NewShelf(std::int32_t id, const char* name) {
    auto shelf = std::make_shared<CategoryData>();
    shelf->Id = id;
    // The order equals the id, so "In Progress" (1) sorts before "Complete" (2). The item list is
    // ensured later, in Initialize.
    shelf->OrderId = id;
    shelf->Name = name;
    return shelf;
}

bool Holds(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Removes every occurrence; true when there was one.
bool RemoveAll(std::vector<std::int32_t>& list, std::int32_t id) {
    const auto before = list.size();
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
    return list.size() != before;
}

}  // namespace

LocalCategoriesManager::LocalCategoriesManager(std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage)
    : _storageDataManager(std::move(storage)) {}

void LocalCategoriesManager::Inject(Platform::Container& container) {
    _storageDataManager = container.Resolve<MetaEngine::StorageData::StorageDataManager>();
}

void LocalCategoriesManager::Initialize() {
    std::shared_ptr<Categories> stored;
    if (_storageDataManager && _storageDataManager->Has(StorageKeys::kMyWorkCategoriesData))
        stored = _storageDataManager->Get<std::shared_ptr<Categories>>(StorageKeys::kMyWorkCategoriesData, nullptr);
    bool changed = false;
    if (!stored) {
        stored = std::make_shared<Categories>();
        changed = true;
    }
    // The lobby addresses the shelves by place: both must be there, in order, with a list each.
    auto& shelves = stored->CategoryData;
    // Null entries go before the counting below; otherwise one could pass for a shelf and be
    // dereferenced in the loop.
    shelves.erase(std::remove(shelves.begin(), shelves.end(), nullptr), shelves.end());
    if (shelves.size() < 1) {
        shelves.push_back(NewShelf(kInProgressId, kInProgressName));
        changed = true;
    }
    // Shelves are counted, not matched by id: an empty record gets both, while a record with one
    // shelf keeps it at index 0 and gets "Complete" at index 1.
    if (shelves.size() < 2) {
        shelves.push_back(NewShelf(kCompleteId, kCompleteName));
        changed = true;
    }
    for (auto& shelf : shelves) {
        if (!shelf->Items) {
            shelf->Items = std::make_shared<std::vector<std::int32_t>>();
            changed = true;
        }
    }
    // Has to come before StoreCategories, which writes this member.
    _myWorkCategories = stored;
    if (changed) StoreCategories();

    // Cleared first, so that a repeated Initialize without a stored list does not keep the old
    // ids.
    _importedItems.clear();
    if (_storageDataManager && _storageDataManager->Has(StorageKeys::kImportItems))
        _importedItems = _storageDataManager->Get<std::vector<std::int32_t>>(StorageKeys::kImportItems, {});
}

// The method is const yet gives a list that can be changed, since the lists sit behind shared
// pointers. at() throws when the shelf does not exist, hence the size checks in the callers.
std::vector<std::int32_t>& LocalCategoriesManager::Shelf(std::size_t index) const {
    return *_myWorkCategories->CategoryData.at(index)->Items;
}

bool LocalCategoriesManager::IsInProgress(std::int32_t patternId) const {
    return _myWorkCategories->CategoryData.size() > 0 && Holds(Shelf(0), patternId);
}

bool LocalCategoriesManager::IsComplete(std::int32_t patternId) const {
    return _myWorkCategories->CategoryData.size() > 1 && Holds(Shelf(1), patternId);
}

void LocalCategoriesManager::AddMyWorkItem(std::int32_t patternId) {
    // Only "In Progress" is searched, so a completed pattern that is started again stands on both
    // shelves.
    if (_myWorkCategories->CategoryData.size() < 2 || Holds(Shelf(0), patternId)) return;
    Shelf(0).push_back(patternId);
    StoreCategories();
}

void LocalCategoriesManager::ChangeMyWorkItem(std::int32_t patternId) {
    // RemoveAll is both the test and the first half of the move: when the id was not in progress,
    // nothing is added or stored.
    if (_myWorkCategories->CategoryData.size() < 2 || !RemoveAll(Shelf(0), patternId)) return;
    Shelf(1).push_back(patternId);
    StoreCategories();
}

void LocalCategoriesManager::RemoveMyWorkItem(std::int32_t patternId) {
    if (_myWorkCategories->CategoryData.size() < 2) return;
    // Both results are taken before they are combined; calling RemoveAll inside the || would skip
    // the second shelf whenever the first one held the id.
    const bool fromProgress = RemoveAll(Shelf(0), patternId);
    const bool fromComplete = RemoveAll(Shelf(1), patternId);
    if (fromProgress || fromComplete) StoreCategories();
}

void LocalCategoriesManager::UpdateImportedItems(std::int32_t patternId) {
    // A repeated import returns here, which keeps each id added by this method unique and saves a
    // write.
    if (Holds(_importedItems, patternId)) return;
    _importedItems.push_back(patternId);
    if (_storageDataManager) _storageDataManager->Set(StorageKeys::kImportItems, _importedItems);
}

void LocalCategoriesManager::StoreCategories() {
    // Without a storage manager the changes live in memory only.
    if (_storageDataManager) _storageDataManager->Set(StorageKeys::kMyWorkCategoriesData, _myWorkCategories);
}

}  // namespace Game::Managers
