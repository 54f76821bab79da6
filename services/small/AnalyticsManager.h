#pragma once

#include <memory>
#include <string>

namespace Platform {
class Container;
class IWallClock;
}

namespace Game {

// The lobby's analytics event. On the desktop there are no social app
// events (a log line says so); the attribution event is written to the log
// and appended as one JSON line to "analytics.jsonl" in the data folder.
// Main thread only.
class AnalyticsManager {
public:
    static constexpr const char* kOpenLobbyEvent = "open_lobby";
    static constexpr const char* kFileName = "analytics.jsonl";

    // `dataFolder` empty: the game's data folder.
    explicit AnalyticsManager(std::shared_ptr<Platform::IWallClock> clock, std::string dataFolder = {});
    // Resolves Platform::IWallClock.
    explicit AnalyticsManager(Platform::Container& container);

    void OnOpenLobbyEvent();
    // Appends one attribution event with its parameters.
    void SendAttributionEvent(const std::string& name, const std::string& quantity);

private:
    std::shared_ptr<Platform::IWallClock> _clock;
    std::string _dataFolder;
};

}  // namespace Game
