/*
 * Works out base addresses by trying a value set in code, then the environment, then a content
 * pack on disk, and stopping at the first that answers. Results found in the environment or on
 * disk are not kept, so those sources are consulted again on the next call. The values set in code
 * sit in one shared object behind a mutex, which is released before the slower lookups begin.
 */
#include "platform/net/ContentStore.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/net/WebRequest.h"

namespace Platform {
namespace {

struct Settings {
    std::mutex mutex;
    std::optional<std::string> patternBase;
    std::optional<std::string> crossPromoBase;
};

Settings& State() {
    static Settings settings;
    return settings;
}

std::optional<std::string> FromEnvironment(const char* name) {
    // A variable that is set but empty counts as unset, so the lookup moves on to the pack.
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool IsPackFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "content" / "out", ec);
}

// The file:// address of a folder of the local pack; the pack itself when the
// folder is missing and `orPack` is set, else empty.
std::string PackFolderUrl(const char* folder, bool orPack) {
    std::string pack = ContentStore::FindLocalContentPack();
    if (pack.empty()) return {};
    std::error_code ec;
    // Plain concatenation works because the pack path ends in a slash.
    if (std::filesystem::is_directory(pack + folder, ec)) return WebRequest::FileUrl(pack + folder + "/");
    return orPack ? WebRequest::FileUrl(pack) : std::string();
}

}  // namespace

std::string ContentStore::FindLocalContentPack() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> roots;
    // This link exists on Linux; where it cannot be read, only the working folder is searched.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path folder = exe.parent_path();
        for (int level = 0; level <= 4 && !folder.empty(); ++level) {
            roots.push_back(folder.string());
            // The root is its own parent, so going on would add it repeatedly. A program in /a/b
            // gives /a/b, /a and /, then stops.
            if (folder == folder.root_path()) break;
            folder = folder.parent_path();
        }
    }
    fs::path cwd = fs::current_path(ec);
    if (!ec) roots.push_back(cwd.string());
    return FindLocalContentPack(roots);
}

std::string ContentStore::FindLocalContentPack(const std::vector<std::string>& roots) {
    namespace fs = std::filesystem;
    for (const auto& root : roots) {
        if (!IsPackFolder(root)) continue;
        std::error_code ec;
        // Resolves symlinks and dot segments; if that fails, the path is used as joined.
        fs::path pack = fs::weakly_canonical(fs::path(root) / "content" / "out", ec);
        if (ec) pack = fs::path(root) / "content" / "out";
        std::string text = pack.string();
        if (!text.ends_with('/')) text.push_back('/');
        return text;
    }
    return {};
}

std::string ContentStore::PatternBaseUrl() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Tests whether a value was set, not whether it has text, so an empty address set in code
        // still wins over the environment and the pack.
        if (state.patternBase) return *state.patternBase;
    }
    if (auto env = FromEnvironment("QUILTORA_CONTENT_URL")) return *env;
    return PackFolderUrl("Pictures", true);
}

void ContentStore::SetPatternBaseUrl(std::string url) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.patternBase = std::move(url);
}

std::string ContentStore::CrossPromoBaseUrl() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.crossPromoBase) return *state.crossPromoBase;
    }
    if (auto env = FromEnvironment("QUILTORA_CROSSPROMO_URL")) return *env;
    return PackFolderUrl("CrossPromos", false);
}

void ContentStore::SetCrossPromoBaseUrl(std::string url) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.crossPromoBase = std::move(url);
}

void ContentStore::Reset() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.patternBase.reset();
    state.crossPromoBase.reset();
}

}  // namespace Platform
