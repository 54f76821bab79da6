/*
 * Walks the interface folders in `_netFolder` and stops at the first one, other than "lo", whose
 * operstate reads "up"; a folder that cannot be opened gives false.
 */
#include "platform/device/Reachability.h"

#include <filesystem>
#include <fstream>

namespace Platform {

bool SystemNetworkReachability::IsReachable() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_netFolder, ec)) {
        std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        std::ifstream in(entry.path() / "operstate");
        std::string state;
        if (in >> state && state == "up") return true;
    }
    return false;
}

}  // namespace Platform
