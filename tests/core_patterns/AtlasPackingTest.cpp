/*
 * Checks how thumbnails are packed in rows into 512-pixel atlases. One sequence of sizes is placed
 * one at a time through Place and again as a batch through Layout, and both must give the same
 * atlas indices and rectangles. Other tests follow the row cursor held in AtlasShelf, probe the
 * size limits through TryPlace, and compare 300 rectangles pairwise for overlap. Each placement
 * depends on the ones before it, so the order of the sizes matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/textures/AtlasPacking.h"

using namespace PixelArtCore;

namespace {

// The atlas and rect are what this size must get after all the rows above it, so inserting or
// reordering rows can change later expectations. For example, {420, 10} finds the cursor at x =
// 94: 94 + 420 + 4 = 518 is not below 512, so it starts a row at y = 2 + 62 + 2 = 66.
struct Placement {
    int width, height;
    std::size_t atlas;
    AtlasRect rect;
    const char* why;
};

// Each row places one more thumbnail into the same set of atlases.
const Placement kSequence[] = {
    {40, 30, 0, {2, 2, 40, 30}, "first thumbnail opens an atlas at (2, 2)"},
    {50, 60, 0, {44, 4, 50, 60}, "same row: x after the gutter, y = PosY + 2"},
    {420, 10, 0, {2, 66, 420, 10}, "row full: new row at y = old PosY + old MaxHeight + 2"},
    {80, 20, 0, {424, 66, 80, 20}, "fits the new row"},
    {500, 440, 1, {2, 2, 500, 440}, "no room below: a second atlas"},
    {10, 10, 0, {2, 88, 10, 10}, "earlier atlases are tried first"},
    {20, 430, 2, {2, 2, 20, 430}, "too tall for every row: a third atlas"},
    {5, 5, 0, {14, 88, 5, 5}, "back in the first atlas's row"},
};

TEST(AtlasPacking, PlacesThumbnailsByTheShelfRules) {
    std::vector<AtlasShelf> atlases;
    // Place calls this when it needs a new atlas. It keeps the numbers exactly as given, so the
    // later placements test the cursor that Place works out.
    auto make = [](int size, int x, int y, int maxHeight) {
        EXPECT_EQ(size, 512);
        return AtlasShelf{x, y, maxHeight};
    };
    for (const auto& p : kSequence) {
        auto slot = AtlasPacking::Place(atlases, p.width, p.height, make);
        EXPECT_EQ(slot.AtlasIndex, p.atlas) << p.why;
        EXPECT_EQ(slot.Rect, p.rect) << p.why;
    }
    EXPECT_EQ(atlases.size(), 3u);
}

TEST(AtlasPacking, ShelfStateKeepsItsAsymmetries) {
    struct Step {
        int width, height;
        int posX, posY, maxHeight;
    };
    const Step steps[] = {
        {40, 30, 42, 2, 32},   // a fresh atlas: PosX = w + 2, PosY 2, MaxHeight = h + 2
        {50, 60, 94, 2, 62},   // later thumbnails raise MaxHeight to at least h + 2
        {10, 5, 106, 2, 62},   // a lower one leaves it
        {420, 7, 422, 64, 7},  // a new row reserves h, without the gutter
        {10, 7, 434, 64, 9},   // the row's next thumbnail raises it to h + 2
    };
    std::vector<AtlasShelf> atlases;
    for (const auto& s : steps) {
        // Step four shows a row change: 106 + 420 + 4 = 530 does not fit, so PosY becomes 2 + 62 =
        // 64 and PosX restarts at 420 + 2 = 422.
        AtlasPacking::Place(atlases, s.width, s.height, [](int, int x, int y, int maxHeight) {
            return AtlasShelf{x, y, maxHeight};
        });
        ASSERT_EQ(atlases.size(), 1u);
        EXPECT_EQ(atlases[0].PosX, s.posX) << s.width << "x" << s.height;
        EXPECT_EQ(atlases[0].PosY, s.posY) << s.width << "x" << s.height;
        EXPECT_EQ(atlases[0].MaxHeight, s.maxHeight) << s.width << "x" << s.height;
    }
}

TEST(AtlasPacking, BoundariesAreStrict) {
    struct Case {
        AtlasShelf shelf;
        int width, height;
        bool placed;
        AtlasRect rect;
    };
    const Case cases[] = {
        {{102, 2, 12}, 405, 10, true, {104, 4, 405, 10}},    // 102 + 405 + 4 = 511 < 512: same row
        {{102, 2, 12}, 406, 10, true, {2, 16, 406, 10}},     // = 512: a new row
        {{102, 2, 12}, 10, 505, true, {104, 4, 10, 505}},    // 2 + 505 + 4 = 511 < 512
        {{102, 2, 12}, 10, 506, false, {}},                  // = 512: does not fit
        {{500, 100, 12}, 10, 395, true, {2, 114, 10, 395}},  // new row: 100 + 12 + 395 + 4 = 511
        {{500, 100, 12}, 10, 396, false, {}},                // = 512
    };
    for (const auto& c : cases) {
        // A copy, so that the const table row stays as written.
        AtlasShelf shelf = c.shelf;
        AtlasRect rect;
        bool placed = AtlasPacking::TryPlace(shelf.PosX, shelf.PosY, shelf.MaxHeight, c.width, c.height, rect);
        EXPECT_EQ(placed, c.placed) << c.width << "x" << c.height;
        // Rejected cases have an empty expected rectangle, so only a successful placement is
        // compared.
        if (placed) {
            EXPECT_EQ(rect, c.rect) << c.width << "x" << c.height;
        }
    }
}

TEST(AtlasPacking, LayoutMatchesPlacingOneByOne) {
    std::vector<std::pair<int, int>> sizes;
    for (const auto& p : kSequence) sizes.emplace_back(p.width, p.height);
    auto slots = AtlasPacking::Layout(sizes);
    ASSERT_EQ(slots.size(), std::size(kSequence));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].AtlasIndex, kSequence[i].atlas);
        EXPECT_EQ(slots[i].Rect, kSequence[i].rect);
    }
    EXPECT_TRUE(slots[0].NewAtlas);
    EXPECT_FALSE(slots[1].NewAtlas);
    // Index 4 is the 500 x 440 thumbnail, the first one that atlas 0 cannot take.
    EXPECT_TRUE(slots[4].NewAtlas);
}

TEST(AtlasPacking, ManySmallThumbnailsNeverOverlapAndStayInside) {
    std::vector<std::pair<int, int>> sizes;
    // 37 and 53 share no factor with 60, so widths and heights each run through 20 to 79 every 60
    // items, the same on every run. For example, i = 1 gives 57 x 73.
    for (int i = 0; i < 300; ++i) sizes.emplace_back(20 + (i * 37) % 60, 20 + (i * 53) % 60);
    auto slots = AtlasPacking::Layout(sizes);
    ASSERT_EQ(slots.size(), sizes.size());
    // 721 450 px² of thumbnails cannot fit in fewer than three 508 × 508 insides.
    std::size_t atlases = 0;
    for (const auto& slot : slots) atlases = std::max(atlases, slot.AtlasIndex + 1);
    // Two insides hold 2 x 258 064 = 516 128 px², which is too little.
    EXPECT_GE(atlases, 3u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& a = slots[i].Rect;
        EXPECT_EQ(a.Width, sizes[i].first) << i;
        EXPECT_EQ(a.Height, sizes[i].second) << i;
        EXPECT_GE(a.X, 2);
        EXPECT_GE(a.Y, 2);
        // 510 is 512 less the 2-pixel gutter at the far edge.
        EXPECT_LE(a.X + a.Width, 510);
        EXPECT_LE(a.Y + a.Height, 510);
        for (std::size_t j = 0; j < i; ++j) {
            if (slots[j].AtlasIndex != slots[i].AtlasIndex) continue;
            const auto& b = slots[j].Rect;
            // Edges that only touch count as apart, because X + Width is the first column past the
            // rectangle.
            bool apart = a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y || b.Y + b.Height <= a.Y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

}  // namespace
