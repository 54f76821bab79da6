#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace MetaEngine::StorageData {

// The whole-file operations a preference file needs. Each reports a failure
// as text in `error`; the disk store replaces files atomically.
class IFileStore {
public:
    virtual ~IFileStore() = default;

    virtual bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) = 0;
    // Nothing when the file does not exist (error empty) or cannot be read (error set).
    virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error) = 0;
    virtual bool Exists(const std::string& path, std::string& error) = 0;
    // A file that is not there is not an error.
    virtual bool Remove(const std::string& path, std::string& error) = 0;

    // The device's file system (AtomicFile).
    static std::shared_ptr<IFileStore> Disk();
};

}  // namespace MetaEngine::StorageData
