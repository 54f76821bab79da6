#pragma once

#include <string_view>

namespace Game {

// Keys of the per-run settings kept in memory, never stored.
struct SessionKeys final {
    // bool: the import button still asks for a rewarded advertisement (true at start).
    static constexpr std::string_view kShowImportAds = "show_import_ads";
};

}  // namespace Game
