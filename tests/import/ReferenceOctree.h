/*
 * Sorts pixels into a tree of colour cubes, each split in eight, and folds the lightest cubes into
 * their parents until few enough colours remain. Run drives three stages over one tree: Classify
 * fills it, Reduce folds it, and Assign numbers the remaining cubes and replaces each pixel by its
 * cube's number. The stages share the tree and the _colors counter and start from what the stage
 * before left there, so their order is fixed. A tree serves one Run, and nothing carries over to
 * the next.
 */
#pragma once

// A deliberately plain octree quantizer for the tests: one heap node per cube,
// 32-bit weighted counts, and every reduction pass walking the whole tree, in
// the exact steps the fast quantizer must reproduce.

#include <cstdint>
#include <memory>
#include <vector>

namespace ImportTests {

class ReferenceOctree {
public:
    struct Result {
        std::vector<std::uint32_t> palette;  // as many entries as the last colour count says
        std::vector<std::int32_t> indices;
        bool limitReached = false;
    };

    // The width must be positive and divide the pixel count, or the last row would reach past the
    // end. maxColors must be at least 1, since a grid with pixels cannot be folded below one
    // colour.
    static Result Run(const std::vector<std::int32_t>& pixels, std::int32_t width, std::int32_t maxColors) {
        ReferenceOctree tree(maxColors);
        std::vector<std::vector<std::int32_t>> rows;
        for (std::size_t i = 0; i < pixels.size(); i += static_cast<std::size_t>(width)) {
            rows.emplace_back(pixels.begin() + static_cast<std::ptrdiff_t>(i),
                              pixels.begin() + static_cast<std::ptrdiff_t>(i + static_cast<std::size_t>(width)));
        }
        tree.Classify(rows);
        tree.Reduce();
        Result result;
        result.palette = tree.Assign(rows);
        for (auto& row : rows) result.indices.insert(result.indices.end(), row.begin(), row.end());
        result.limitReached = tree._limitReached;
        return result;
    }

private:
    struct RNode {
        std::unique_ptr<RNode> child[8];
        // Plain back pointer; ownership runs downwards through child.
        RNode* parent = nullptr;
        int childNumber = 0;
        int id = 0;
        int level = 0;
        int middle[3] = {128, 128, 128};
        // Weighted count of the pixels that passed through this cube, not of those that stayed in
        // it.
        std::int32_t numberPixels = 0;
        // Pixels that ended here or were folded in from below; total holds their channel sums.
        std::int64_t unique = 0;
        std::int64_t total[3] = {0, 0, 0};
        std::int32_t colorNumber = 0;
    };

    explicit ReferenceOctree(std::int32_t maxColors) : _maxColors(maxColors) {
        int depth = 0;
        // One level per division by 4: 100, 25, 6, 1 makes four. The next line holds the result
        // within 2 to 8.
        for (int i = maxColors; i != 0; i /= 4) ++depth;
        _depth = depth < 2 ? 2 : (depth > 8 ? 8 : depth);
        _root = std::make_unique<RNode>();
        _root->parent = _root.get();
        // The largest 32-bit value keeps the root above the thresholds taken from other cubes, so
        // it is not folded into itself.
        _root->numberPixels = 2147483647;
    }

    // Adds 1 for red, 2 for green and 4 for blue above the middle. The comparison is strict, so a
    // value equal to the middle goes low.
    static int IdOf(const RNode& node, const int rgb[3]) {
        return (rgb[0] > node.middle[0] ? 1 : 0) + 2 * (rgb[1] > node.middle[1] ? 1 : 0) +
               4 * (rgb[2] > node.middle[2] ? 1 : 0);
    }

    void Classify(const std::vector<std::vector<std::int32_t>>& rows) {
        // Counting down inside the condition lets an unsigned index reach 0 and stop. The
        // direction matters: which cubes exist when a level folds depends on the pixels read so
        // far.
        for (std::size_t y = rows.size(); y-- > 0;) {
            for (std::size_t x = rows[y].size(); x-- > 0;) {
                if (_nodes > 266817) {
                    PruneLevel(_root.get());
                    // Lowered only after PruneLevel, which uses _depth to recognise the cubes to
                    // fold.
                    --_depth;
                    _limitReached = true;
                }
                const std::int32_t p = rows[y][x];
                const int rgb[3] = {(p >> 16) & 255, (p >> 8) & 255, p & 255};
                RNode* node = _root.get();
                for (int level = 1; level <= _depth; ++level) {
                    const int id = IdOf(*node, rgb);
                    if (!node->child[id]) {
                        ++_nodes;
                        // Counts deepest cubes as they are made. Folding a level does not lower
                        // it, so it can exceed the colours left.
                        if (level == _depth) ++_colors;
                        auto child = std::make_unique<RNode>();
                        child->parent = node;
                        child->id = id;
                        child->level = level;
                        // 64 at level 1, giving middles 64 and 192, then halved per level to 1 at
                        // level 7 and 0 at level 8.
                        const int half = (1 << (8 - level)) >> 1;
                        for (int c = 0; c < 3; ++c) child->middle[c] = node->middle[c] + ((id >> c) & 1 ? half : -half);
                        node->child[id] = std::move(child);
                        ++node->childNumber;
                    }
                    node = node->child[id].get();
                    // A pixel weighs 16384 at level 1 and 128 at level 8, so a cube weighs at
                    // least twice any child. For 131071 pixels the sum is at most 2147467264, just
                    // inside 32 bits. Adding as unsigned keeps a larger sum defined.
                    node->numberPixels = static_cast<std::int32_t>(static_cast<std::uint32_t>(node->numberPixels) +
                                                                   (1u << (15 - level)));
                }
                ++node->unique;
                for (int c = 0; c < 3; ++c) node->total[c] += rgb[c];
            }
        }
    }

    void PruneLevel(RNode* node) {
        // Children go first. A folded child empties its slot in this array but does not move the
        // array, so the loop stays valid.
        for (auto& child : node->child) {
            if (child) PruneLevel(child.get());
        }
        if (node->level == _depth) PruneChild(node);
    }

    void PruneChild(RNode* node) {
        RNode* parent = node->parent;
        --parent->childNumber;
        // Count and sums move up before the node is freed, so no pixel is lost from the means.
        parent->unique += node->unique;
        for (int c = 0; c < 3; ++c) parent->total[c] += node->total[c];
        --_nodes;
        parent->child[node->id].reset();  // frees node
    }

    void Reduce() {
        std::int32_t threshold = 1;
        // Each pass recounts the colours and returns the smallest weight left as the next
        // threshold, so the next pass folds at least one cube. The first pass, at 1, mostly serves
        // to find that weight.
        while (_colors > _maxColors) {
            _colors = 0;
            threshold = ReduceNode(_root.get(), threshold, 2147483647);
        }
    }

    std::int32_t ReduceNode(RNode* node, std::int32_t threshold, std::int32_t next) {
        for (auto& child : node->child) {
            if (child) next = ReduceNode(child.get(), threshold, next);
        }
        // Children were visited first and weigh at most half as much, so a cube folded here has
        // already lost its own.
        if (node->numberPixels <= threshold) {
            PruneChild(node);
        } else {
            // A cube that pixels merely passed through holds no colour and is not counted.
            if (node->unique != 0) ++_colors;
            if (node->numberPixels < next) next = node->numberPixels;
        }
        return next;
    }

    std::vector<std::uint32_t> Assign(std::vector<std::vector<std::int32_t>>& rows) {
        std::vector<std::uint32_t> palette(static_cast<std::size_t>(_colors), 0u);
        // From here on _colors is the number of the next palette entry.
        _colors = 0;
        AssignNode(_root.get(), palette);
        for (auto& row : rows) {
            for (auto& pixel : row) {
                const int rgb[3] = {(pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255};
                // The walk ends at the deepest cube still present, which is where the pixel's
                // colour was folded.
                RNode* node = _root.get();
                while (node->child[IdOf(*node, rgb)]) node = node->child[IdOf(*node, rgb)].get();
                pixel = node->colorNumber;
            }
        }
        return palette;
    }

    void AssignNode(RNode* node, std::vector<std::uint32_t>& palette) {
        for (auto& child : node->child) {
            if (child) AssignNode(child.get(), palette);
        }
        // Also keeps the division below from dividing by zero.
        if (node->unique == 0) return;
        const std::int64_t u = node->unique;
        std::uint32_t entry = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            // Adding u / 2 rounds the mean half up: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
            // 3.
            entry |= static_cast<std::uint32_t>((node->total[c] + u / 2) / u) << (16 - 8 * c);
        }
        palette.at(static_cast<std::size_t>(_colors)) = entry;
        node->colorNumber = static_cast<std::int32_t>(_colors);
        ++_colors;
    }

    std::int32_t _maxColors;
    int _depth;
    std::int64_t _colors = 0;
    std::int64_t _nodes = 0;
    bool _limitReached = false;
    std::unique_ptr<RNode> _root;
};

}  // namespace ImportTests
