#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace MetaEngine::StorageData {

// Whole-file operations that never leave a half-written file: a new content
// is written beside the target, flushed to the disk and renamed over it.
// Each call reports its failure as text in `error` (empty on success).
class AtomicFile {
public:
    // Replaces (or creates) `path` with `bytes`; the file is private to the user.
    static bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
    // The whole content; nothing when the file does not exist (error stays
    // empty) or cannot be read (error set).
    static std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error);
    // Whether `path` exists; false with `error` set when that cannot be told.
    static bool Exists(const std::string& path, std::string& error);
    // Removes `path`; a file that is not there is not an error.
    static bool Remove(const std::string& path, std::string& error);
};

}  // namespace MetaEngine::StorageData
