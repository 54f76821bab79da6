#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "import/quantization/Constants.h"
#include "import/quantization/Node.h"

namespace ImageQuantization {

// The state of one quantizer run: the colour-cube octree over the pixels and
// the palette made from it. A Cube can be reused; its node storage is kept
// between runs, so a run allocates nothing per node.
class Cube {
public:
    std::vector<std::uint32_t> ColorMap;  // 0xFFRRGGBB, by palette index
    std::int32_t Depth = 0;
    // Nodes created at level Depth while classifying, nodes owning pixels
    // while reducing, the next palette index while assigning.
    std::int64_t Colors = 0;
    std::int64_t Nodes = 0;  // nodes below the root
    // How often the node limit folded the deepest level during classification.
    std::int32_t LevelPrunes = 0;

    // Starts a run over `pixels` (0x00RRGGBB, top byte ignored).
    void Reset(std::span<std::int32_t> pixels, std::int32_t maxColors);
    void Classification();
    void Reduction();
    // Builds ColorMap and replaces every pixel by its palette index.
    void Assignment();

    // Depth of the tree for a palette of maxColors entries.
    static std::int32_t DepthFor(std::int32_t maxColors);

private:
    using Index = Node::Index;
    static constexpr std::int64_t kRootPixels = 2147483647;
    // Trees up to this depth cannot reach the node limit; their leaves are
    // found through a table of 8^Depth paths.
    static constexpr std::int32_t kTableDepth = 5;
    static constexpr std::array<std::int32_t, 9> _shift = {32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128};

    struct Ranked {
        std::int64_t count;
        Index index;
    };

    Node& At(Index index) { return _nodes[index]; }
    Index NewChild(Index parent, std::uint8_t id, std::int32_t level);
    void ClassifyShallow();
    static void AddPixel(Node& owner, std::int32_t pixel);
    std::int32_t ColorNumberOf(std::uint32_t path);
    void PruneLevel();
    void PruneChild(Index index);
    void AssignColors(Index index);
    // The child slots of a colour's path, three bits per level, level 1 in
    // the top bits. Comparing a channel v with the centres of its path is the
    // same as reading the bits of v - 1 (0 for v = 0), top bit first: a
    // centre at level k has the path's bits above bit 7 - k, that bit set and
    // nothing below, so v > centre exactly when v - 1 has that bit set.
    static std::uint32_t PathOf(std::int32_t pixel);
    static std::uint32_t SlotAt(std::uint32_t path, std::int32_t level) {
        return (path >> (3 * (Constants::kMaxTreeDepth - level))) & 7u;
    }

    std::span<std::int32_t> _pixels;
    std::int32_t _maxColors = 1;
    static constexpr Index _root = 0;
    std::vector<Node> _nodes;            // _nodes[_root] is the root
    std::vector<Index> _freed;           // pruned slots, reused before the pool grows
    std::vector<Ranked> _ranked;         // scratch of the reduction
    std::vector<Index> _leafOf;          // leaf by path, shallow trees
    std::vector<std::int32_t> _colorOf;  // palette index by path, shallow trees
};

}  // namespace ImageQuantization
