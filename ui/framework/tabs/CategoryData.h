#pragma once

#include "storage/records/CategoryData.h"

namespace MetaEngine {

// The two lists of the bottom bar.
enum class NavigationType : int {
    Main = 0,    // the gallery of catalogue categories
    MyWork = 1,  // the player's own works
};

}  // namespace MetaEngine
