#include "platform/backend/EmbeddedBackend.h"

#include <filesystem>

#include "platform/net/ContentStore.h"

namespace Platform::Backend {

BackendServiceSettings EmbeddedBackend::SettingsFor(const std::string& dataFolder) {
    BackendServiceSettings settings;
    settings.DatabasePath = (std::filesystem::path(dataFolder) / kDatabaseFileName).string();
    std::string pack = Platform::ContentStore::FindLocalContentPack();
    if (!pack.empty()) settings.TitleDataFolder = (std::filesystem::path(pack) / "TitleData").string();
    return settings;
}

std::shared_ptr<BackendService> EmbeddedBackend::Open(const std::string& dataFolder) {
    return std::make_shared<BackendService>(SettingsFor(dataFolder));
}

}  // namespace Platform::Backend
