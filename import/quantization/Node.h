#pragma once

#include <array>
#include <cstdint>

namespace ImageQuantization {

// One cube of RGB space. Nodes live in their Cube's pool and refer to each
// other by pool index; index 0 is the root, so 0 in a child slot means empty.
struct Node {
    using Index = std::uint32_t;
    static constexpr Index kNone = 0;

    // Slot = the child's _id: bit 0 upper red half, bit 1 upper green, bit 2 upper blue.
    std::array<Index, 8> Child{};
    Index _parent = 0;  // the root is its own parent
    std::uint8_t _childNumber = 0;
    std::uint8_t _id = 0;
    std::uint8_t _level = 0;
    bool _free = false;  // a pruned node whose slot waits for reuse

    std::int32_t MiddleRed = 0;
    std::int32_t MiddleGreen = 0;
    std::int32_t MiddleBlue = 0;

    // Weighted count of the pixels classified through this node. Kept wider
    // than 32 bits so that pictures beyond the pattern grids cannot wrap it.
    std::int64_t NumberPixels = 0;

    // Pixels whose colour this node owns, and the sums of their channels.
    std::int64_t Unique = 0;
    std::int64_t TotalRed = 0;
    std::int64_t TotalGreen = 0;
    std::int64_t TotalBlue = 0;

    std::int32_t ColorNumber = 0;  // palette index, set by the assignment pass
};

}  // namespace ImageQuantization
