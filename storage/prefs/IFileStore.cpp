/*
 * Backs the file store interface with the disk by forwarding each call, error text included, to
 * AtomicFile.
 */
#include "storage/prefs/IFileStore.h"

#include "storage/AtomicFile.h"

namespace MetaEngine::StorageData {

namespace {

class DiskFileStore final : public IFileStore {
public:
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override {
        return AtomicFile::Replace(path, bytes, error);
    }
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error) override {
        return AtomicFile::ReadAll(path, error);
    }
    bool Exists(const std::string& path, std::string& error) override { return AtomicFile::Exists(path, error); }
    bool Remove(const std::string& path, std::string& error) override { return AtomicFile::Remove(path, error); }
};

}  // namespace

std::shared_ptr<IFileStore> IFileStore::Disk() {
    // Created on the first call and then shared by every caller; the language runs this
    // initialisation once even when threads race here. The store has no fields, so its users share
    // no state through it.
    static auto disk = std::make_shared<DiskFileStore>();
    return disk;
}

}  // namespace MetaEngine::StorageData
