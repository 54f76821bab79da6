#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/di/Container.h"
#include "storage/records/Categories.h"

namespace MetaEngine::StorageData {
class StorageDataManager;
}

namespace Game::Managers {

// The player's own works: two shelves, "In Progress" (index 0) and
// "Complete" (index 1), kept under "my_work_categories_data", and the ids of
// imported patterns under "import_items". Every change is stored at once.
//
// Initialize (start role) reads both keys; a missing shelf record is
// replaced by the two empty shelves and stored. A stored record that lacks
// one of its two shelves gets it back, so the lobby always has both, in
// their order. Main thread only.
class LocalCategoriesManager final : public Platform::IInitializable {
public:
    static constexpr std::int32_t kInProgressId = 1;
    static constexpr std::int32_t kCompleteId = 2;
    static constexpr const char* kInProgressName = "In Progress";
    static constexpr const char* kCompleteName = "Complete";

    LocalCategoriesManager() = default;
    explicit LocalCategoriesManager(std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage);
    void Inject(Platform::Container& container);

    void Initialize() override;

    // Exactly two categories: "In Progress", then "Complete".
    std::shared_ptr<Categories> GetMyWorkCategories() const { return _myWorkCategories; }
    const std::vector<std::int32_t>& GetImportedItems() const { return _importedItems; }

    // A pattern started from the settings window; nothing when already "In Progress".
    void AddMyWorkItem(std::int32_t patternId);
    // The completion screen opened: "In Progress" -> "Complete"; nothing when not "In Progress".
    void ChangeMyWorkItem(std::int32_t patternId);
    // A reset in the lobby: out of both shelves.
    void RemoveMyWorkItem(std::int32_t patternId);
    // A photo imported; nothing when already listed.
    void UpdateImportedItems(std::int32_t patternId);

    bool IsInProgress(std::int32_t patternId) const;
    bool IsComplete(std::int32_t patternId) const;

private:
    std::vector<std::int32_t>& Shelf(std::size_t index) const;
    void StoreCategories();

    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<Categories> _myWorkCategories = std::make_shared<Categories>();
    std::vector<std::int32_t> _importedItems;
};

}  // namespace Game::Managers
