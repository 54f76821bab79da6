/*
 * Maps screen ids to names and back through one table indexed by the enumerator's value, so both
 * directions share the same spelling.
 */
#include "ui/framework/WindowId.h"

#include <array>

namespace Game {

namespace {
// Position is the id: GameWindow sits at index 3 because WindowId::GameWindow is 3. Reordering the
// enumerators means reordering these entries too.
constexpr std::array<std::string_view, kWindowIdCount> kNames = {
    "AuthenticationWindow", "CrossPromoPanel",       "DailyRewardWindow",     "GameWindow",
    "ImportPanel",          "LoadingWindow",         "LobbyWindow",           "NotificationPanel",
    "PatternCompleteWindow", "PatternSettingsWindow", "PendingPanel",         "SettingsWindow",
};
}  // namespace

std::string_view ToString(WindowId id) {
    const int index = static_cast<int>(id);
    if (index < 0 || index >= kWindowIdCount) return {};
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<WindowId> WindowIdFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<WindowId>(i);
    return std::nullopt;
}

}  // namespace Game
