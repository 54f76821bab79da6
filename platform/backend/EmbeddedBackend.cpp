/*
 * Builds the embedded service's settings from a data folder and opens its database, replacing a
 * damaged file with a new one. Open tries once, moves the damaged file aside and tries again; an
 * error from the second try goes to the caller.
 */
#include "platform/backend/EmbeddedBackend.h"

#include <chrono>
#include <filesystem>

#include "platform/backend/SqliteDatabase.h"
#include "platform/engine/core/Log.h"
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
    BackendServiceSettings settings = SettingsFor(dataFolder);
    try {
        return std::make_shared<BackendService>(settings);
    } catch (const SqliteError& error) {
        // Other errors leave the file where it is.
        if (!error.IsDamagedFile()) throw;
        // Kept beside, never deleted: the player's data may still be recovered by hand.
        const std::string& path = settings.DatabasePath;
        std::string aside = path + ".damaged-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                                    std::chrono::system_clock::now().time_since_epoch())
                                                                    .count());
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        // SQLite's side files go along under the matching name, or the new database would meet the
        // old one's log. They may not exist, so errors are ignored.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
        // With the damaged file still in place a second try would meet it again, so the first
        // error is passed on.
        if (ec) throw;
        Engine::Log::Error("[EmbeddedBackend] " + path + " is damaged (" + error.what() + "); it is kept as " + aside +
                           " and a new backend is started");
        return std::make_shared<BackendService>(settings);
    }
}

}  // namespace Platform::Backend
