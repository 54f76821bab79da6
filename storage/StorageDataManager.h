#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "storage/prefs/PlayerPrefsFile.h"

namespace MetaEngine::StorageData {

// The one facade of the device-local key-value storage: typed values under
// the keys of Game::StorageKeys, kept across runs in preference files. Never
// throws: failures are logged and reads fall back to the caller's default.
class StorageDataManager {
public:
    // Called once with the store when it is created (the container injects it).
    using InjectCallback = std::function<void(PlayerPrefsFile&)>;

    // With the persistent data folder (DataFolder::Get) when no directory is given.
    StorageDataManager();
    explicit StorageDataManager(std::string storageDirectory, InjectCallback context = {});

    template <class T>
    T Get(std::string_view key, T defaultValue) {
        return Storage().Get<T>(key, std::move(defaultValue));
    }
    std::string Get(std::string_view key, const char* defaultValue) {
        return Get<std::string>(key, std::string(defaultValue));
    }

    // Stores the value; visible to Get and Has at once. A record stored here
    // is handed back by Get as the very same object.
    template <class T>
    void Set(std::string_view key, T value) {
        Storage().SetAsync(key, std::move(value));
    }
    void Set(std::string_view key, const char* value) { Set(key, std::string(value)); }

    bool Has(std::string_view key) { return Storage().Has(key); }
    // True when there was a value to delete.
    bool Delete(std::string_view key) { return Storage().Delete(key); }
    void Clear() { Storage().Clear(); }
    void ChangeSubPath(const std::string& path) { Storage().ChangeSubPath(path); }

    // The store, created on first use.
    PlayerPrefsFile& Storage();
    const std::string& StorageDirectory() const { return _storageDirectory; }

private:
    std::string _storageDirectory;
    InjectCallback _context;
    std::once_flag _created;
    std::unique_ptr<PlayerPrefsFile> _data;
};

}  // namespace MetaEngine::StorageData
