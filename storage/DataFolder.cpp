#include "storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/engine/core/Log.h"

namespace MetaEngine::StorageData {

namespace {

std::mutex gSync;
std::string gOverride;
std::string gCreated;  // the folder last made sure of

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

namespace {
// A relative folder is taken from the working folder once, when it is given, so
// that paths built on it later never depend on where they are resolved.
std::string Absolute(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}
}  // namespace

void DataFolder::Set(const std::string& path) {
    std::string absolute = Absolute(path);
    std::lock_guard lock(gSync);
    gOverride = absolute;
}

std::string DataFolder::Resolve() {
    {
        std::lock_guard lock(gSync);
        if (!gOverride.empty()) return gOverride;
    }
    if (auto dir = Environment(kEnvironmentVariable); !dir.empty()) return Absolute(dir);
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = Environment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/quiltora";
    if (auto home = Environment("HOME"); !home.empty()) return home + "/.local/share/quiltora";
    return "quiltora-data";
}

std::string DataFolder::Get() {
    std::string folder = Resolve();
    std::lock_guard lock(gSync);
    if (gCreated != folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Engine::Log::Error("[DataFolder] cannot create " + folder + ": " + ec.message());
        } else {
            gCreated = folder;
        }
    }
    return folder;
}

std::optional<std::string> DataFolder::FromArguments(const std::vector<std::string>& arguments) {
    const std::string_view flag = kArgument;
    std::optional<std::string> found;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == flag && i + 1 < arguments.size()) {
            found = arguments[++i];
        } else if (a.size() > flag.size() && a.starts_with(flag) && a[flag.size()] == '=') {
            found = a.substr(flag.size() + 1);
        }
    }
    return found;
}

}  // namespace MetaEngine::StorageData
