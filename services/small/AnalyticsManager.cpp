/*
 * Records the lobby-opening event on this device instead of sending it to a service.
 * OnOpenLobbyEvent notes that social events are unavailable and hands the event to
 * SendAttributionEvent, which logs it and appends it as a JSON line to a file. File errors end as
 * log warnings, so callers learn nothing of them.
 */
#include "services/small/AnalyticsManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/device/LocalDateTime.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Log.h"
#include "storage/DataFolder.h"

namespace Game {

AnalyticsManager::AnalyticsManager(std::shared_ptr<Platform::IWallClock> clock, std::string dataFolder)
    : _clock(std::move(clock)),
      _dataFolder(std::move(dataFolder)) {}

AnalyticsManager::AnalyticsManager(Platform::Container& container)
    : AnalyticsManager(container.Resolve<Platform::IWallClock>()) {}

void AnalyticsManager::OnOpenLobbyEvent() {
    Engine::Log::Info(std::string("Social app events are not available on this device; \"") + kOpenLobbyEvent +
                      "\" is not sent to them.");
    SendAttributionEvent(kOpenLobbyEvent, "1");
}

void AnalyticsManager::SendAttributionEvent(const std::string& name, const std::string& quantity) {
    Engine::Log::Info("Attribution event \"" + name + "\" sent (quantity " + quantity + ").");
    // The quantity stays a JSON string: the lobby event gives "event":"open_lobby" and
    // "params":{"quantity":"1"}, plus the local time from the injected clock.
    nlohmann::json line = {{"event", name},
                           {"params", {{"quantity", quantity}}},
                           {"time", Platform::LocalNow(_clock.get()).ToIsoString()}};
    std::string text = line.dump() + "\n";
    // An empty folder is resolved at each call, not in the constructor, so building the manager
    // does not query the data folder.
    std::string folder = _dataFolder.empty() ? MetaEngine::StorageData::DataFolder::Get() : _dataFolder;
    std::string path = (std::filesystem::path(folder) / kFileName).string();
    // One write of a whole line in append mode: a crash leaves whole lines only.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Engine::Log::Warning("[AnalyticsManager] cannot open " + path + ": " + std::strerror(errno));
        return;
    }
    ssize_t written = write(fd, text.data(), text.size());
    // A failed write returns -1, which also differs from the size, so errors and short writes
    // share this warning.
    if (written != static_cast<ssize_t>(text.size()))
        Engine::Log::Warning("[AnalyticsManager] cannot append to " + path);
    close(fd);
}

}  // namespace Game
