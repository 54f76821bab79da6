#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/core/Event.h"

namespace Game {

// What the lobby's controller and its grid items share across instances:
// the library patterns unlocked by adverts as the items know them, and the
// event raised with a pattern id the moment an advert unlocked it (every
// card showing that id drops its badge). The controller empties the list
// and fills it from the player profile each time the lobby is made.
// Main thread only.
struct LobbyShared final {
    // Ids from here up are patterns made from imported photos; they are the
    // player's own and never wait for an advert (the app's kImportedPatternId).
    static constexpr std::int32_t kImportedPatternId = 100000;

    static inline std::vector<std::int32_t> PatternsOwned;
    static inline Engine::Event<std::int32_t> EventOnAdsUpdate;

    static bool IsOwned(std::int32_t id) {
        return std::find(PatternsOwned.begin(), PatternsOwned.end(), id) != PatternsOwned.end();
    }
    // A library pattern the player has not unlocked yet.
    static bool NeedsAd(std::int32_t id) { return id < kImportedPatternId && !IsOwned(id); }
};

}  // namespace Game
