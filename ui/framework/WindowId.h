#pragma once

#include <optional>
#include <string_view>

namespace Game {

// Every screen of the game. The numeric values are never stored or sent;
// a screen's template, its root object and its drive-mode name are all the
// enumerator's name (ToString).
enum class WindowId : int {
    AuthenticationWindow = 0,
    CrossPromoPanel = 1,
    DailyRewardWindow = 2,
    GameWindow = 3,
    ImportPanel = 4,
    LoadingWindow = 5,
    LobbyWindow = 6,
    NotificationPanel = 7,
    PatternCompleteWindow = 8,
    PatternSettingsWindow = 9,
    PendingPanel = 10,
    SettingsWindow = 11,
};

inline constexpr int kWindowIdCount = 12;

// "LobbyWindow" for WindowId::LobbyWindow; "" for a value outside the enumeration.
std::string_view ToString(WindowId id);
// The id of a name; none for an unknown one.
std::optional<WindowId> WindowIdFromName(std::string_view name);

}  // namespace Game
