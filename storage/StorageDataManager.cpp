/*
 * Puts off building the preference store until the first call that needs it.
 */
#include "storage/StorageDataManager.h"

#include "storage/DataFolder.h"

namespace MetaEngine::StorageData {

StorageDataManager::StorageDataManager() : StorageDataManager(DataFolder::Get()) {}

StorageDataManager::StorageDataManager(std::string storageDirectory, InjectCallback context)
    : _storageDirectory(std::move(storageDirectory)), _context(std::move(context)) {}

PlayerPrefsFile& StorageDataManager::Storage() {
    // If the constructor or the callback throws, the flag stays unset and the next call builds a
    // new store.
    std::call_once(_created, [this] {
        _data = std::make_unique<PlayerPrefsFile>(_storageDirectory);
        if (_context) _context(*_data);
    });
    return *_data;
}

}  // namespace MetaEngine::StorageData
