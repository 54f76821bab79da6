#pragma once

#include <string>
#include <vector>

namespace Game {

// A category of patterns: a tab of the lobby and a record of the backend's
// title data. Lists are sorted by OrderId before they are shown.
struct CategoryData {
    int Id = 0;
    int OrderId = 0;
    std::string Name;        // the tab's label
    std::vector<int> Items;  // pattern ids, in display order
};

}  // namespace Game

namespace MetaEngine {

// The two lists of the bottom bar.
enum class NavigationType : int {
    Main = 0,    // the gallery of catalogue categories
    MyWork = 1,  // the player's own works
};

}  // namespace MetaEngine
