#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MetaEngine::StorageData {

// Whole-file operations that never leave a half-written file: a new content
// is written beside the target, flushed to the disk and renamed over it.
// Each call reports its failure as text in `error` (empty on success).
//
// The file beside the target is named "<target>.tmp-<process id>-<n>". A
// writer killed on the way leaves it behind; the next Replace in the same
// folder removes such files of processes that no longer run.
class AtomicFile {
public:
    // Where a replacement can be stopped, as a crash would stop it: half the
    // bytes written, or the temporary complete but not yet renamed.
    enum class Stage { HalfWritten, BeforeRename };
    struct ReplaceOptions {
        unsigned mode = 0600;  // private to the user unless said otherwise
        // Runs at each stage (for tests); returning false abandons the write there,
        // leaving the temporary behind and the target untouched.
        std::function<bool(Stage stage)> stageHook;
    };

    // Replaces (or creates) `path` with `bytes`.
    static bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                        const ReplaceOptions& options);
    static bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
        return Replace(path, bytes, error, ReplaceOptions{});
    }
    // The whole content; nothing when the file does not exist (error stays
    // empty) or cannot be read (error set).
    static std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error);
    // As ReadAll, for files from outside: only a regular file (a pipe or a
    // device is refused without waiting on it) of at most maxBytes.
    static std::optional<std::vector<std::uint8_t>> ReadRegular(const std::string& path, std::size_t maxBytes,
                                                                std::string& error);
    // Removes the temporaries in `folder` left by writers that no longer run; how many were removed.
    static int RemoveStaleTemporaries(const std::string& folder);
    // The process id a temporary's name carries, or 0 when the name is not a temporary's.
    static long TemporaryOwner(std::string_view fileName);
    // Whether `path` exists; false with `error` set when that cannot be told.
    static bool Exists(const std::string& path, std::string& error);
    // Removes `path`; a file that is not there is not an error.
    static bool Remove(const std::string& path, std::string& error);
};

}  // namespace MetaEngine::StorageData
