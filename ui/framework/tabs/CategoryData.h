#pragma once

// A category of the navigation is the game's one category record (the
// backend's catalogue and the player's own shelves use it too), so there is
// a single Game::CategoryData in the program.
#include "storage/records/CategoryData.h"

namespace MetaEngine {

// The two lists of the bottom bar.
enum class NavigationType : int {
    Main = 0,    // the gallery of catalogue categories
    MyWork = 1,  // the player's own works
};

}  // namespace MetaEngine
