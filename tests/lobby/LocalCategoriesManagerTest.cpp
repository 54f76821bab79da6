/*
 * Checks how the two own-works shelves and the list of imported ids change in memory and on disk.
 * A launch is played by a new LocalCategoriesManager over a new StorageDataManager on the same
 * temporary folder, so what a later launch sees must have passed through the files. An id starts
 * on the shelf of work in progress, moves to the complete one, and can be removed from either.
 * Tests that need an unusual record store it before the launch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "services/categories/LocalCategoriesManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/StorageKeys.h"
#include "tests/support/LogCapture.h"

namespace {

using Game::Categories;
using Game::StorageKeys;
using Game::Managers::LocalCategoriesManager;
using MetaEngine::StorageData::StorageDataManager;
using Ids = std::vector<std::int32_t>;

class LocalCategoriesManagerTest : public ::testing::Test {
protected:
    // A new instance on each call, so an answer comes from the folder and not from values another
    // instance holds in memory.
    std::shared_ptr<StorageDataManager> Storage() { return std::make_shared<StorageDataManager>(dir.Path()); }
    // A manager as a launch starts it, over the folder's stored values.
    std::unique_ptr<LocalCategoriesManager> Launch() {
        auto manager = std::make_unique<LocalCategoriesManager>(Storage());
        // Initialize is what reads the stored shelves or creates missing ones, so it has to run
        // before the manager is used.
        manager->Initialize();
        return manager;
    }
    // The index is the position in the record and not the shelf's Id: 0 is In Progress with Id 1,
    // and 1 is Complete with Id 2. The ids are copied, and at() throws if the shelf is missing.
    static Ids Shelf(const LocalCategoriesManager& manager, std::size_t index) {
        return *manager.GetMyWorkCategories()->CategoryData.at(index)->Items;
    }
    // The shelves as the next launch reads them from the files.
    Ids StoredShelf(std::size_t index) {
        auto record = Storage()->Get<std::shared_ptr<Categories>>(StorageKeys::kMyWorkCategoriesData, nullptr);
        // -999 marks a missing record or shelf. An empty list would look the same as a shelf that
        // was stored empty.
        if (!record || record->CategoryData.size() <= index) return {-999};
        return *record->CategoryData[index]->Items;
    }

    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
};

TEST_F(LocalCategoriesManagerTest, FirstLaunchCreatesAndStoresTwoEmptyShelvesInOrder) {
    ASSERT_FALSE(Storage()->Has(StorageKeys::kMyWorkCategoriesData));
    auto manager = Launch();
    const auto& shelves = manager->GetMyWorkCategories()->CategoryData;
    ASSERT_EQ(shelves.size(), 2u);
    EXPECT_EQ(shelves[0]->Id, 1);
    EXPECT_EQ(shelves[0]->OrderId, 1);
    EXPECT_EQ(shelves[0]->Name, "In Progress");
    EXPECT_EQ(shelves[1]->Id, 2);
    EXPECT_EQ(shelves[1]->OrderId, 2);
    EXPECT_EQ(shelves[1]->Name, "Complete");
    EXPECT_TRUE(shelves[0]->Items->empty());
    EXPECT_TRUE(shelves[1]->Items->empty());
    EXPECT_TRUE(manager->GetImportedItems().empty());

    // Read through a second storage instance while the manager still lives, so the shelves were
    // written during the launch and not at its end.
    auto stored = Storage()->Get<std::shared_ptr<Categories>>(StorageKeys::kMyWorkCategoriesData, nullptr);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->CategoryData.size(), 2u);
    EXPECT_EQ(stored->CategoryData[0]->Name, "In Progress");
    EXPECT_EQ(stored->CategoryData[1]->Name, "Complete");
    EXPECT_FALSE(Storage()->Has(StorageKeys::kImportItems));  // only written when there is one
}

TEST_F(LocalCategoriesManagerTest, ShelfRulesAndWhatTheNextLaunchReads) {
    auto manager = Launch();
    manager->AddMyWorkItem(7);
    manager->AddMyWorkItem(12);
    manager->AddMyWorkItem(7);  // already in progress: nothing
    EXPECT_EQ(Shelf(*manager, 0), (Ids{7, 12}));

    manager->ChangeMyWorkItem(40);  // not in progress: nothing
    EXPECT_EQ(Shelf(*manager, 1), Ids{});
    // A move takes the id off the first shelf and puts it on the second, so 7 is never on both.
    manager->ChangeMyWorkItem(7);
    EXPECT_EQ(Shelf(*manager, 0), (Ids{12}));
    EXPECT_EQ(Shelf(*manager, 1), (Ids{7}));
    EXPECT_TRUE(manager->IsComplete(7));
    EXPECT_FALSE(manager->IsInProgress(7));

    manager->RemoveMyWorkItem(99);  // on neither shelf: nothing
    manager->RemoveMyWorkItem(12);  // only in progress
    EXPECT_EQ(Shelf(*manager, 0), Ids{});
    EXPECT_EQ(Shelf(*manager, 1), (Ids{7}));
    manager.reset();

    EXPECT_EQ(StoredShelf(0), Ids{});
    EXPECT_EQ(StoredShelf(1), (Ids{7}));
    auto next = Launch();
    EXPECT_EQ(Shelf(*next, 1), (Ids{7}));
    next->RemoveMyWorkItem(7);  // from complete too
    // The manager is still alive at this point, so the removal was stored at once.
    EXPECT_EQ(StoredShelf(1), Ids{});
}

TEST_F(LocalCategoriesManagerTest, EveryOccurrenceMovesOrGoes) {
    // A record written by hand (or an older build) may hold an id twice.
    auto storage = Storage();
    auto record = std::make_shared<Categories>();
    // Both shelves start with a repeated id: 5 twice in progress and 9 twice in complete.
    for (auto [id, items] : {std::pair{1, Ids{5, 6, 5}}, std::pair{2, Ids{9, 9}}}) {
        auto shelf = std::make_shared<Game::CategoryData>();
        shelf->Id = id;
        shelf->OrderId = id;
        shelf->Name = id == 1 ? "In Progress" : "Complete";
        *shelf->Items = items;
        record->CategoryData.push_back(shelf);
    }
    storage->Set(StorageKeys::kMyWorkCategoriesData, record);
    auto manager = Launch();
    manager->ChangeMyWorkItem(5);
    EXPECT_EQ(Shelf(*manager, 0), (Ids{6}));
    // Both fives left the first shelf, but only one arrives, at the end: {9, 9} becomes {9, 9, 5}.
    // Removing 9 then takes both nines and leaves {5}.
    EXPECT_EQ(Shelf(*manager, 1), (Ids{9, 9, 5}));
    manager->RemoveMyWorkItem(9);
    EXPECT_EQ(Shelf(*manager, 1), (Ids{5}));
    EXPECT_EQ(StoredShelf(1), (Ids{5}));
}

TEST_F(LocalCategoriesManagerTest, AStoredRecordMissingAShelfGetsItBack) {
    auto record = std::make_shared<Categories>();
    auto only = std::make_shared<Game::CategoryData>();
    only->Id = 1;
    only->Name = "In Progress";
    *only->Items = {3};
    record->CategoryData.push_back(only);
    Storage()->Set(StorageKeys::kMyWorkCategoriesData, record);

    auto manager = Launch();
    ASSERT_EQ(manager->GetMyWorkCategories()->CategoryData.size(), 2u);
    EXPECT_EQ(Shelf(*manager, 0), (Ids{3}));  // kept
    EXPECT_EQ(manager->GetMyWorkCategories()->CategoryData[1]->Name, "Complete");
    // Moving an id shows that the restored shelf is a working one: 3 lands on it, and the change
    // reaches the files.
    manager->ChangeMyWorkItem(3);
    EXPECT_EQ(StoredShelf(1), (Ids{3}));
}

TEST_F(LocalCategoriesManagerTest, ImportedIdsAreListedOnceAndKept) {
    auto manager = Launch();
    manager->UpdateImportedItems(100000);
    manager->UpdateImportedItems(100001);
    manager->UpdateImportedItems(100000);
    // The second 100000 changes nothing: it is neither added again nor moved to the end, so the
    // order of first import stays.
    EXPECT_EQ(manager->GetImportedItems(), (Ids{100000, 100001}));
    manager.reset();
    EXPECT_EQ(Launch()->GetImportedItems(), (Ids{100000, 100001}));
}

}  // namespace
