#pragma once

#include <memory>
#include <string>

#include "platform/backend/BackendService.h"

namespace Platform::Backend {

// Where the embedded backend keeps its data: "backend.sqlite" in the game's
// data folder, its title data seeded from the local content pack's
// "TitleData/" (found as Platform::ContentStore finds the pack).
struct EmbeddedBackend final {
    static constexpr const char* kDatabaseFileName = "backend.sqlite";

    static BackendServiceSettings SettingsFor(const std::string& dataFolder);
    // Opens (creating and migrating when needed) the data folder's backend.
    // A damaged database file is moved aside (".damaged-<seconds>", logged)
    // and a new one made; a database of a newer game version is refused
    // (SqliteError).
    static std::shared_ptr<BackendService> Open(const std::string& dataFolder);
};

}  // namespace Platform::Backend
