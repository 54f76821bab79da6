#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/prefs/FilePrefs.h"
#include "storage/prefs/IPlayerPrefs.h"

namespace MetaEngine::StorageData {

// Preferences kept one value per file: key K lives in "prefs_K.bytes" of the
// storage directory. Safe to use from any thread.
class PlayerPrefsFile final : public IPlayerPrefs {
public:
    static constexpr std::string_view kFilePrefix = "prefs_";
    static constexpr std::string_view kFileExtension = ".bytes";

    explicit PlayerPrefsFile(std::string storageDirectory, std::shared_ptr<IFileStore> files = IFileStore::Disk());

    std::optional<StoredValue> GetStored(std::string_view key, const TypeInfo& type) override;
    bool Has(std::string_view key) override;
    // Deletes every stored preference of the directory in use.
    void Clear() override;
    bool Delete(std::string_view key) override;

    template <class T>
    void SetAsync(std::string_view key, T value) {
        if (auto file = GetFile(key)) file->Write(std::move(value));
    }
    void SetStored(std::string_view key, StoredValue value);

    // Moves to a sub-directory of the base directory (the base itself for an
    // empty path), created when missing. Files already opened keep their paths.
    void ChangeSubPath(const std::string& path);

    std::string GetFilePath(std::string_view key);
    // The file object of `key`, made on first use; none for a key that
    // cannot name a file (logged).
    std::shared_ptr<FilePrefs> GetFile(std::string_view key);

    std::string StorageDirectory();
    const std::string& OriginalStorageDirectory() const { return _originalStorageDirectory; }

private:
    static bool IsValidKey(std::string_view key);
    std::string BuildPath(std::string_view key) const;

    // The sub-directory chosen last, shared by every instance.
    static std::mutex& SubPathSync();
    static std::string& SubPath();

    std::mutex _sync;  // guards _fileCache and _storageDirectory
    std::unordered_map<std::string, std::shared_ptr<FilePrefs>> _fileCache;
    std::string _originalStorageDirectory;
    std::string _storageDirectory;
    std::shared_ptr<IFileStore> _files;
};

}  // namespace MetaEngine::StorageData
