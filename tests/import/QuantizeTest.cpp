/*
 * Holds Quantize to exact results, against small palettes worked out by hand and against
 * ReferenceOctree. QuantizeImage takes packed colours, returns the palette and overwrites the
 * colours with palette indices, so the comparing tests keep the source and hand over a copy.
 * Generated grids go through both quantizers and must give the same entries in the same order, not
 * merely similar colours. The largest grids push the tree past its node limit, where whole levels
 * fold while pixels are still being read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "import/quantization/Quantize.h"
#include "tests/import/ReferenceOctree.h"

namespace {

using ImageQuantization::Quantize;

// Packs red highest and leaves the top byte zero: Rgb(10, 20, 30) is 0x0A141E. Nothing is masked,
// so each channel must be within 0 to 255.
constexpr std::int32_t Rgb(int r, int g, int b) {
    return (r << 16) | (g << 8) | b;
}
// The palette form of the same colour, with the top byte set to full alpha.
constexpr std::uint32_t Entry(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// One input and its full answer. The palette order matters, because the indices refer to it.
struct EdgeCase {
    std::string name;
    std::vector<std::int32_t> pixels;
    std::int32_t maxColors;
    std::vector<std::uint32_t> palette;
    std::vector<std::int32_t> indices;
};

class QuantizeEdgeCaseTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(QuantizeEdgeCaseTest, GivesTheExpectedPaletteAndIndices) {
    const EdgeCase& c = GetParam();
    // The parameter is const and QuantizeImage writes the indices over its input, hence the copy.
    std::vector<std::int32_t> pixels = c.pixels;
    Quantize quantize;
    const auto palette = quantize.QuantizeImage(pixels, c.maxColors);
    EXPECT_EQ(palette, c.palette);
    EXPECT_EQ(pixels, c.indices);
}

// Entries are means rounded half up, (sum + n / 2) / n: for 0 and 1 that is (1 + 1) / 2 = 1, and
// for blue 0 and 6 it is (6 + 1) / 2 = 3. The slot of a colour adds 1 for upper red, 2 for upper
// green and 4 for upper blue.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, QuantizeEdgeCaseTest,
    testing::Values(
        EdgeCase{
            "OneColour", std::vector<std::int32_t>(6, Rgb(10, 20, 30)), 16, {Entry(10, 20, 30)}, {0, 0, 0, 0, 0, 0}},
        // Both fall into one level-3 cube: one entry, their mean, although 16 are allowed.
        EdgeCase{"SameCubeMerges", {Rgb(0, 0, 0), Rgb(16, 16, 16)}, 16, {Entry(8, 8, 8)}, {0, 0}},
        // 128 equals the root's centre and goes to the lower half, 129 to the upper;
        // slot order, not input order, decides the palette.
        EdgeCase{"CentreGoesLow", {Rgb(129, 0, 0), Rgb(128, 0, 0)}, 16, {Entry(128, 0, 0), Entry(129, 0, 0)}, {1, 0}},
        EdgeCase{"CentreOnEveryChannel",
                 {Rgb(128, 128, 128), Rgb(129, 129, 129)},
                 64,
                 {Entry(128, 128, 128), Entry(129, 129, 129)},
                 {0, 1}},
        // Everything folds into the root: (265+1)/3, (455+1)/3, (258+1)/3.
        EdgeCase{"OneColourAllowed",
                 {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(10, 200, 3)},
                 1,
                 {Entry(88, 152, 86)},
                 {0, 0, 0}},
        EdgeCase{"MeanRoundsHalfUp", {Rgb(0, 0, 0), Rgb(1, 1, 1)}, 16, {Entry(1, 1, 1)}, {0, 0}},
        EdgeCase{"NoColoursReadAsOne", {Rgb(0, 0, 0), Rgb(2, 4, 6)}, 0, {Entry(1, 2, 3)}, {0, 0}},
        EdgeCase{"EmptyGrid", {}, 16, {}, {}},
        // Slot 0 (all lower halves) first, then red (slot 1), green (2), blue (4).
        EdgeCase{"DepthFirstSlotOrder",
                 {Rgb(0, 0, 255), Rgb(0, 255, 0), Rgb(255, 0, 0), Rgb(0, 0, 0)},
                 16,
                 {Entry(0, 0, 0), Entry(255, 0, 0), Entry(0, 255, 0), Entry(0, 0, 255)},
                 {3, 2, 1, 0}},
        EdgeCase{"TopByteIgnored", {static_cast<std::int32_t>(0x7F0A141E)}, 16, {Entry(10, 20, 30)}, {0}}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// The depth is the number of times the count can be divided by 4 before it reaches 0, held within
// 2 to 8: 15, 3 makes two and 16, 4, 1 makes three. The table takes both sides of each step.
TEST(QuantizeTest, DepthFollowsTheColourCount) {
    const std::pair<std::int32_t, std::int32_t> table[] = {{0, 2},    {1, 2},    {15, 2},    {16, 3},    {63, 3},
                                                           {64, 4},   {255, 4},  {256, 5},   {1023, 5},  {1024, 6},
                                                           {4095, 6}, {4096, 7}, {16383, 7}, {16384, 8}, {1 << 30, 8}};
    for (auto [colors, depth] : table) EXPECT_EQ(ImageQuantization::Cube::DepthFor(colors), depth) << colors;
}

// Deterministic grids of several kinds: noise, clusters that merge, smooth ramps.
std::vector<std::int32_t> MakeGrid(int kind, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::int32_t> pixels(count);
    std::vector<std::int32_t> bases;
    for (int i = 0; i < 12; ++i) bases.push_back(static_cast<std::int32_t>(random() & 0xFFFFFF));
    for (std::size_t i = 0; i < count; ++i) {
        switch (kind) {
            case 0:
                pixels[i] = static_cast<std::int32_t>(random() & 0xFFFFFF);
                break;
            case 1: {
                const std::int32_t base = bases[random() % bases.size()];
                // Moves a channel by -10 to +10. Clamping comes before the shift, since a value
                // outside 0 to 255 would spill into the neighbouring channel.
                auto jitter = [&](int shift) {
                    const int v = ((base >> shift) & 255) + static_cast<int>(random() % 21) - 10;
                    return std::clamp(v, 0, 255) << shift;
                };
                pixels[i] = jitter(16) | jitter(8) | jitter(0);
                break;
            }
            default: {
                // The ramps assume rows of 97: x runs from 0 to 96, so red reaches 96 * 255 / 96 =
                // 255 exactly.
                const int x = static_cast<int>(i % 97), y = static_cast<int>(i / 97);
                pixels[i] = Rgb((x * 255) / 96, (y * 7) & 255, ((x + y) * 3) & 255);
                break;
            }
        }
    }
    return pixels;
}

TEST(QuantizeTest, MatchesThePlainOctreeAndNeverExceedsTheColourCount) {
    Quantize quantize;  // one instance for every run: reuse must not leak state
    // 16 and 17 lie on and just above a depth step, and 5000 exceeds the 3977 pixels of the grid,
    // so that run needs no reduction.
    const std::int32_t colorCounts[] = {1, 2, 3, 7, 16, 17, 32, 64, 100, 256, 1000, 5000};
    for (int kind = 0; kind < 3; ++kind) {
        for (std::int32_t maxColors : colorCounts) {
            const std::size_t count = 97 * 41;
            // The seed depends on kind and count, so the random grids differ from run to run but
            // repeat between test runs.
            const auto source = MakeGrid(kind, count, static_cast<std::uint32_t>(kind * 1000 + maxColors));
            // The reference cuts the grid into rows, so the width of 97 must divide the pixel
            // count.
            const auto expected = ImportTests::ReferenceOctree::Run(source, 97, maxColors);
            auto pixels = source;
            const auto palette = quantize.QuantizeImage(pixels, maxColors);
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(maxColors) + " colours");
            ASSERT_EQ(palette, expected.palette);
            ASSERT_EQ(pixels, expected.indices);
            EXPECT_LE(palette.size(), static_cast<std::size_t>(maxColors));
            EXPECT_FALSE(palette.empty());
            const std::set<std::uint32_t> distinct(palette.begin(), palette.end());
            EXPECT_LE(distinct.size(), palette.size());
            // A negative index turns into a huge unsigned number and fails here as well.
            for (std::int32_t index : pixels) ASSERT_LT(static_cast<std::size_t>(index), palette.size());
        }
    }
}

// 131071 distinct colours: the largest pattern grid, and enough cubes at depth
// 7 and 8 that the tree passes the node limit and folds whole levels.
std::vector<std::int32_t> LargestGrid() {
    std::vector<std::int32_t> pixels(131071);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // An odd multiplier walks all of 2^24 without repeating.
        pixels[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(i) * 2654435761u) & 0xFFFFFF);
    }
    return pixels;
}

TEST(QuantizeTest, LargestGridQuantizesExactlyWithTheNodeLimitReached) {
    const auto source = LargestGrid();
    Quantize quantize;
    // These limits give depths 8, 7 and 4. At depth 4 there can be at most 8 + 64 + 512 + 4096 =
    // 4680 cubes, so the last run stays far below the node limit and covers the case without level
    // folding.
    for (std::int32_t maxColors : {16384, 4096, 64}) {
        SCOPED_TRACE(std::to_string(maxColors) + " colours");
        // One row as wide as the grid. The reference reads rows and columns from the back, so the
        // width does not change the order of the pixels.
        const auto expected = ImportTests::ReferenceOctree::Run(source, 131071, maxColors);
        auto pixels = source;
        const auto palette = quantize.QuantizeImage(pixels, maxColors);
        EXPECT_EQ(expected.limitReached, quantize.LastRun().LevelPrunes > 0);
        if (maxColors == 16384) {
            // The comparison above would also hold if neither side folded a level; this makes sure
            // the deepest run really does.
            EXPECT_GT(quantize.LastRun().LevelPrunes, 0);
        }
        EXPECT_LE(quantize.LastRun().Nodes, 266817);
        ASSERT_EQ(palette, expected.palette);
        ASSERT_EQ(pixels, expected.indices);
        EXPECT_LE(palette.size(), static_cast<std::size_t>(maxColors));
    }
}

TEST(QuantizeTest, NodeLimitWithoutReductionLeavesNoUnusedPaletteEntries) {
    // With room for every colour no reduction runs, and the colour count kept
    // while classifying still includes cubes the node limit folded away: here
    // pairs that share a level-7 cube, classified first (from the back).
    auto source = LargestGrid();
    // Each pair differs only in red, by one: k = 1 gives 3 and 4. Those two lie in the same
    // level-7 cube and part only at level 8. The odd value is at most 253, so adding one to red
    // cannot carry out of its byte.
    for (std::size_t k = 0; k < 2000; ++k) {
        const std::int32_t color =
            Rgb(static_cast<int>(2 * (k % 127) + 1), static_cast<int>(k / 127 * 13), static_cast<int>(k & 255));
        source[source.size() - 1 - 2 * k] = color;
        source[source.size() - 2 - 2 * k] = color + (1 << 16);
    }
    const auto expected = ImportTests::ReferenceOctree::Run(source, 131071, 1 << 20);
    // Without a folded level the two palettes would have equal length and the checks below would
    // show nothing.
    ASSERT_TRUE(expected.limitReached);
    auto pixels = source;
    Quantize quantize;
    const auto palette = quantize.QuantizeImage(pixels, 1 << 20);
    // The reference sizes its palette by the count kept while classifying, so the surplus entries
    // stay 0 at its end. The tested palette has to stop at the last used entry. It must also be
    // the shorter one, because std::equal below walks its full length through the other.
    ASSERT_LT(palette.size(), expected.palette.size());
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), expected.palette.begin()));
    EXPECT_TRUE(std::all_of(expected.palette.begin() + static_cast<std::ptrdiff_t>(palette.size()),
                            expected.palette.end(), [](std::uint32_t e) { return e == 0; }));
    EXPECT_EQ(pixels, expected.indices);
    // An unfilled entry is 0 and so has alpha 0, which this would catch.
    EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](std::uint32_t e) { return (e >> 24) == 255; }));
}

TEST(QuantizeTest, PicturesBeyondThePatternGridsDoNotWrapTheCounts) {
    // 200000 pixels in one level-1 cube would pass 2^31 in 32 bits and put the
    // dominant colour first in line for folding.
    std::vector<std::int32_t> pixels(200000, Rgb(10, 10, 10));
    for (std::size_t i = 0; i < 1000; ++i) pixels[i] = Rgb(250, 250, 250);
    // A third colour with a single pixel, so that a limit of 2 forces folding.
    pixels[1000] = Rgb(250, 10, 10);
    Quantize quantize;
    // At level 1 a pixel weighs 16384, and the 198999 dark ones add up to about 3.26 thousand
    // million. Read as a signed 32-bit number that is negative, below any threshold. Counted in
    // full, the dark cube is the heaviest; the light and red pixels fold into the root, which is
    // numbered after its children, so dark keeps entry 0.
    const auto palette = quantize.QuantizeImage(pixels, 2);
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0], Entry(10, 10, 10));
    EXPECT_EQ(pixels[5000], 0);
}

}  // namespace
