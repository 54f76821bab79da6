#include "import/quantization/Cube.h"

#include <algorithm>

namespace ImageQuantization {

namespace {

// The bits of max(v - 1, 0) moved to every third position (bit i to bit 3i).
struct SpreadTable {
    std::array<std::uint32_t, 256> bits{};
    constexpr SpreadTable() {
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t w = v > 0 ? v - 1 : 0;
            std::uint32_t spread = 0;
            for (std::uint32_t bit = 0; bit < 8; ++bit) spread |= ((w >> bit) & 1u) << (3 * bit);
            bits[v] = spread;
        }
    }
};
constexpr SpreadTable kSpread;

}  // namespace

std::uint32_t Cube::PathOf(std::int32_t pixel) {
    const auto p = static_cast<std::uint32_t>(pixel);
    return kSpread.bits[(p >> 16) & 0xFF] | (kSpread.bits[(p >> 8) & 0xFF] << 1) | (kSpread.bits[p & 0xFF] << 2);
}

std::int32_t Cube::DepthFor(std::int32_t maxColors) {
    std::int32_t depth = 0;
    for (std::int32_t i = maxColors; i != 0; i /= 4) ++depth;
    return std::clamp(depth, 2, Constants::kMaxTreeDepth);
}

void Cube::Reset(std::span<std::int32_t> pixels, std::int32_t maxColors) {
    _pixels = pixels;
    _maxColors = maxColors;
    ColorMap.clear();
    Depth = DepthFor(maxColors);
    Colors = 0;
    Nodes = 0;
    LevelPrunes = 0;

    // The tree never holds more than a full tree of this depth, more than
    // Depth nodes per pixel, or (beyond a pixel's worth) the node limit, so one
    // reservation covers the run and the pool never moves.
    std::int64_t fullTree = 0;
    for (std::int64_t level = 1, width = 8; level <= Depth; ++level, width *= 8) fullTree += width;
    const std::int64_t perPixel = static_cast<std::int64_t>(pixels.size()) * Depth;
    const std::int64_t bound = 1 + std::min({fullTree, perPixel, std::int64_t{Constants::kMaxNodes} + Depth + 1});
    _nodes.clear();
    _freed.clear();
    _nodes.reserve(static_cast<std::size_t>(bound));

    Node root;
    root._parent = _root;
    root.MiddleRed = root.MiddleGreen = root.MiddleBlue = (Constants::kRGB + 1) / 2;
    root.NumberPixels = kRootPixels;
    _nodes.push_back(root);
}

Node::Index Cube::NewChild(Index parent, std::uint8_t id, std::int32_t level) {
    ++Nodes;
    if (level == Depth) ++Colors;

    Index index;
    if (!_freed.empty()) {
        index = _freed.back();
        _freed.pop_back();
        _nodes[index] = Node{};
    } else {
        index = static_cast<Index>(_nodes.size());
        _nodes.emplace_back();
    }

    Node& p = At(parent);
    Node& child = At(index);
    child._parent = parent;
    child._id = id;
    child._level = static_cast<std::uint8_t>(level);
    const std::int32_t half = (1 << (8 - level)) >> 1;
    child.MiddleRed = p.MiddleRed + ((id & 1) ? half : -half);
    child.MiddleGreen = p.MiddleGreen + ((id & 2) ? half : -half);
    child.MiddleBlue = p.MiddleBlue + ((id & 4) ? half : -half);
    p.Child[id] = index;
    ++p._childNumber;
    return index;
}

void Cube::Classification() {
    if (Depth <= kTableDepth) {
        ClassifyShallow();
        return;
    }
    // Last row first, and within a row the last pixel first: on a flat grid
    // that is simply back to front.
    for (std::size_t i = _pixels.size(); i-- > 0;) {
        if (Nodes > Constants::kMaxNodes) {
            PruneLevel();
            --Depth;
            ++LevelPrunes;
        }
        const std::int32_t pixel = _pixels[i];
        const std::uint32_t path = PathOf(pixel);

        Index node = _root;
        for (std::int32_t level = 1; level <= Depth; ++level) {
            const auto id = static_cast<std::uint8_t>(SlotAt(path, level));
            Index child = At(node).Child[id];
            if (child == Node::kNone) child = NewChild(node, id, level);
            node = child;
            At(node).NumberPixels += _shift[static_cast<std::size_t>(level)];
        }
        AddPixel(At(node), pixel);
    }
}

void Cube::ClassifyShallow() {
    // A tree this shallow holds at most 37448 nodes, so the node limit never
    // folds a level and the order of the pixels changes nothing. Each pixel
    // then only needs its leaf, found by its path in a table, and the weighted
    // counts follow from the pixels that end below each node.
    const std::int32_t keyShift = 3 * (Constants::kMaxTreeDepth - Depth);
    _leafOf.assign(std::size_t{1} << (3 * Depth), Node::kNone);

    for (std::size_t i = _pixels.size(); i-- > 0;) {
        const std::int32_t pixel = _pixels[i];
        const std::uint32_t path = PathOf(pixel);
        Index& leaf = _leafOf[path >> keyShift];
        if (leaf == Node::kNone) {
            Index node = _root;
            for (std::int32_t level = 1; level <= Depth; ++level) {
                const auto id = static_cast<std::uint8_t>(SlotAt(path, level));
                Index child = At(node).Child[id];
                if (child == Node::kNone) child = NewChild(node, id, level);
                node = child;
            }
            leaf = node;
        }
        AddPixel(At(leaf), pixel);
    }

    // Children come after their parents in the pool, so walking it backwards
    // finishes every subtree before its root. NumberPixels collects the pixel
    // count of the children first and becomes the weighted count.
    for (Index i = static_cast<Index>(_nodes.size()); i-- > 1;) {
        Node& node = _nodes[i];
        const std::int64_t through = node.NumberPixels + node.Unique;
        if (node._parent != _root) At(node._parent).NumberPixels += through;
        node.NumberPixels = through * _shift[node._level];
    }
}

void Cube::AddPixel(Node& owner, std::int32_t pixel) {
    ++owner.Unique;
    owner.TotalRed += (pixel >> 16) & 0xFF;
    owner.TotalGreen += (pixel >> 8) & 0xFF;
    owner.TotalBlue += pixel & 0xFF;
}

void Cube::PruneLevel() {
    // Nodes at the deepest level have no children, so the order in which they
    // fold into their parents does not change any sum.
    for (Index i = 1; i < _nodes.size(); ++i) {
        if (!_nodes[i]._free && _nodes[i]._level == Depth) PruneChild(i);
    }
}

void Cube::PruneChild(Index index) {
    Node& node = At(index);
    Node& parent = At(node._parent);
    --parent._childNumber;
    parent.Unique += node.Unique;
    parent.TotalRed += node.TotalRed;
    parent.TotalGreen += node.TotalGreen;
    parent.TotalBlue += node.TotalBlue;
    parent.Child[node._id] = Node::kNone;
    --Nodes;
    node._free = true;
    _freed.push_back(index);
}

void Cube::Reduction() {
    if (Colors <= _maxColors) return;

    // Each reduction pass removes every node whose weighted count is at most
    // the threshold and then takes the smallest surviving count as the next
    // threshold. A child always weighs less than its parent, so the passes
    // remove the nodes in ascending order of weight, one weight at a time
    // (after a first pass at weight 1), and a node is a leaf when its turn
    // comes. Ranking the nodes once gives the same tree and colour count as
    // walking the whole tree for every pass.
    _ranked.clear();
    for (Index i = 1; i < _nodes.size(); ++i) {
        if (!_nodes[i]._free) _ranked.push_back({_nodes[i].NumberPixels, i});
    }
    std::sort(_ranked.begin(), _ranked.end(), [](const Ranked& a, const Ranked& b) { return a.count < b.count; });

    std::size_t next = 0;
    while (next < _ranked.size() && _ranked[next].count <= 1) PruneChild(_ranked[next++].index);
    Colors = 0;
    for (const Node& node : _nodes) {
        if (!node._free && node.Unique != 0) ++Colors;
    }

    while (Colors > _maxColors && next < _ranked.size()) {
        const std::int64_t threshold = _ranked[next].count;
        while (next < _ranked.size() && _ranked[next].count == threshold) {
            const Index index = _ranked[next++].index;
            const Node& node = At(index);
            if (node.Unique != 0) {
                --Colors;
                if (At(node._parent).Unique == 0) ++Colors;
            }
            PruneChild(index);
        }
    }
}

void Cube::AssignColors(Index index) {
    for (Index child : At(index).Child) {
        if (child != Node::kNone) AssignColors(child);
    }
    Node& node = At(index);
    if (node.Unique == 0) return;
    const std::int64_t u = node.Unique;
    const auto r = static_cast<std::uint32_t>((node.TotalRed + u / 2) / u);
    const auto g = static_cast<std::uint32_t>((node.TotalGreen + u / 2) / u);
    const auto b = static_cast<std::uint32_t>((node.TotalBlue + u / 2) / u);
    node.ColorNumber = static_cast<std::int32_t>(Colors);
    ColorMap.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    ++Colors;
}

void Cube::Assignment() {
    // The palette has one entry per node that owns pixels. After a reduction
    // that is exactly Colors; without one Colors may still count nodes that the
    // node limit folded away, and those would only leave unused entries.
    ColorMap.clear();
    ColorMap.reserve(static_cast<std::size_t>(std::max<std::int64_t>(Colors, 0)));
    Colors = 0;
    AssignColors(_root);

    if (Depth <= kTableDepth) {
        // No node lies below Depth, so a pixel's cube follows from the top
        // 3 * Depth bits of its path; each path is walked once.
        const std::int32_t keyShift = 3 * (Constants::kMaxTreeDepth - Depth);
        _colorOf.assign(std::size_t{1} << (3 * Depth), -1);
        for (std::int32_t& pixel : _pixels) {
            const std::uint32_t path = PathOf(pixel);
            std::int32_t& color = _colorOf[path >> keyShift];
            if (color < 0) color = ColorNumberOf(path);
            pixel = color;
        }
        return;
    }
    for (std::int32_t& pixel : _pixels) pixel = ColorNumberOf(PathOf(pixel));
}

std::int32_t Cube::ColorNumberOf(std::uint32_t path) {
    Index node = _root;
    for (std::int32_t level = 1; level <= Constants::kMaxTreeDepth; ++level) {
        const Index child = At(node).Child[SlotAt(path, level)];
        if (child == Node::kNone) break;
        node = child;
    }
    return At(node).ColorNumber;
}

}  // namespace ImageQuantization
