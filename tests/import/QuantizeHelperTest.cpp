/*
 * Checks the picture side of quantizing: resizing by nearest pixel, the helper that scales,
 * reduces and repaints a picture, and the brightness and contrast filter. The resize tests feed in
 * pictures whose pixels hold their own position, so a wrong sample shows up as a wrong coordinate.
 * The helper tests call Quantize first and then read the size, colour table, indices and colours
 * it left in the helper. The filter tests compare with tables of values worked out by hand,
 * including the clamped ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "import/quantization/Filters.h"
#include "import/quantization/QuantizeHelper.h"

namespace {

using Engine::Color32;
using Engine::Image;
using ImageQuantization::Filters;
using ImageQuantization::QuantizeHelper;

// One 32-bit draw fills the four channels of a pixel. The standard fixes the output of mt19937, so
// a seed gives the same picture on every platform.
Image RandomImage(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Image image(width, height);
    for (auto& p : image.pixels) {
        const std::uint32_t v = random();
        p = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
             static_cast<std::uint8_t>(v >> 24)};
    }
    return image;
}

// Each pixel says where it came from: red = column, green = row.
Image Coordinates(int width, int height) {
    // A coordinate has to fit a byte, so neither side may exceed 256.
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
    }
    return image;
}

// With equal sizes the centre of output column x lies in source column x, so nothing may move. The
// random alpha must survive too, unlike in Quantize.
TEST(QuantizeHelperTest, ResizeToTheSameSizeIsAnExactCopy) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{150, 266}}) {
        const Image source = RandomImage(w, h, static_cast<std::uint32_t>(w * h));
        const Image copy = QuantizeHelper::ResizeTexture(source, w, h);
        EXPECT_EQ(copy.width, w);
        EXPECT_EQ(copy.height, h);
        EXPECT_EQ(copy.pixels, source.pixels);
    }
}

// Output column x reads source column floor((x + 0.5) * source / new). Sampling at the left edge
// instead would turn 5 -> 2 into columns 0 and 2.
TEST(QuantizeHelperTest, ResizeTakesThePixelUnderEachCentre) {
    struct Case {
        int sourceSize, newSize;
        std::vector<int> picked;  // source column (and row) for each output one
    };
    const Case cases[] = {
        {5, 2, {1, 3}},           // floor(0.5 * 5 / 2), floor(1.5 * 5 / 2)
        {2, 5, {0, 0, 1, 1, 1}},  // 0.2, 0.6, 1.0, 1.4, 1.8
        {10, 3, {1, 5, 8}},       // 1.67, 5.0, 8.33
        {3, 1, {1}},
        {1, 4, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Image out = QuantizeHelper::ResizeTexture(Coordinates(c.sourceSize, c.sourceSize), c.newSize, c.newSize);
        ASSERT_EQ(out.width, c.newSize);
        for (int y = 0; y < c.newSize; ++y) {
            for (int x = 0; x < c.newSize; ++x) {
                EXPECT_EQ(out.At(x, y).r, c.picked[static_cast<std::size_t>(x)]) << c.sourceSize << "->" << c.newSize;
                // Rows follow the same table as columns. Red and green are checked apart, so
                // swapped axes fail wherever the two picks differ.
                EXPECT_EQ(out.At(x, y).g, c.picked[static_cast<std::size_t>(y)]) << c.sourceSize << "->" << c.newSize;
            }
        }
    }
}

// A zero side, a negative side and an empty source each give an empty image, with no error raised.
TEST(QuantizeHelperTest, ResizeToNoSizeGivesAnEmptyImage) {
    EXPECT_TRUE(QuantizeHelper::ResizeTexture(Coordinates(4, 4), 0, 3).Empty());
    EXPECT_TRUE(QuantizeHelper::ResizeTexture(Coordinates(4, 4), 3, -1).Empty());
    EXPECT_TRUE(QuantizeHelper::ResizeTexture(Image(), 3, 3).Empty());
}

TEST(QuantizeHelperTest, TwoSolidHalvesComeBackUnchangedWithFullAlpha) {
    Image picture(4, 2);
    for (int y = 0; y < 2; ++y) {
        // The odd alphas 40 and 0 show that input alpha neither hides a pixel nor reaches the
        // result.
        for (int x = 0; x < 4; ++x) picture.At(x, y) = x < 2 ? Color32{255, 0, 0, 40} : Color32{0, 0, 255, 0};
    }
    QuantizeHelper helper;
    // The target equals the picture's own size, so the colours come through without any scaling.
    // Sixteen are allowed, yet the table must hold just the two in use.
    helper.Quantize(picture, 16, 4, 2);
    EXPECT_EQ(helper.GetWidth(), 4);
    EXPECT_EQ(helper.GetHeight(), 2);
    EXPECT_EQ(helper.ColorTable().size(), 2u);
    const auto colors = helper.GetColors32();
    ASSERT_EQ(colors.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // i % 4 is the column in a row of four: i = 5 is column 1 of the second row and so red.
        const Color32 expected = i % 4 < 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
        EXPECT_EQ(colors[static_cast<std::size_t>(i)], expected) << i;
    }
}

// A noisy picture has no palette one could write down by hand, so this checks agreement instead:
// each painted pixel must equal the table entry its index points to. The 30 x 53 target also
// changes the proportions, so width and height must be applied separately.
TEST(QuantizeHelperTest, ResultIsScaledAndPaintedFromThePalette) {
    const Image picture = RandomImage(300, 200, 7);
    QuantizeHelper helper;
    helper.Quantize(picture, 16, 30, 53);
    ASSERT_EQ(helper.GetWidth(), 30);
    ASSERT_EQ(helper.GetHeight(), 53);
    ASSERT_LE(helper.ColorTable().size(), 16u);
    const auto colors = helper.GetColors32();
    ASSERT_EQ(colors.size(), 30u * 53u);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // An entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the casts
        // drop the higher bits: 0xFF0A141E unpacks to 10, 20, 30.
        const std::uint32_t entry = helper.ColorTable()[static_cast<std::size_t>(helper.Indices()[i])];
        ASSERT_EQ(colors[i], (Color32{static_cast<std::uint8_t>(entry >> 16), static_cast<std::uint8_t>(entry >> 8),
                                      static_cast<std::uint8_t>(entry), 255}));
    }
}

// The factors in the table agree with 259 * (c + 255) / (255 * (259 - c)): c = 100 gives 2.27, c =
// -100 gives 0.44, c = -255 gives 0 and c = 0 gives 1. Each channel is then scaled around 128.
TEST(FiltersTest, ContrastMapsChannelsAsTheFormulaSays) {
    struct Case {
        float brightness, contrast;
        std::uint8_t in, out;
    };
    const Case cases[] = {
        {0, 100, 200, 255},    // 2.27 * 72 + 128 = 291, clamped
        {0, 100, 128, 128},    //
        {0, 100, 100, 64},     // 2.27 * -28 + 128 = 64.5
        {0, -100, 0, 71},      // 0.44 * -128 + 128 = 71.9, fraction dropped
        {0, -100, 255, 183},   // 0.44 * 127 + 128 = 183.7
        {0, -100, 128, 128},   //
        {20, 0, 240, 255},     // brightness alone, clamped
        {-20, 0, 10, 0},       //
        {15.5f, 0, 100, 115},  // 115.5
        {0, -255, 30, 128},    // factor 0: everything to the middle
    };
    for (const Case& c : cases) {
        // The input alpha of 9 must come out as 255.
        const auto out = Filters::ChangeContrast({{c.in, c.in, c.in, 9}}, c.brightness, c.contrast);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], (Color32{c.out, c.out, c.out, 255}))
            << "b " << c.brightness << " c " << c.contrast << " in " << int(c.in);
    }
}

TEST(FiltersTest, NoChangeKeepsColoursAndSetsAlphaAndLeavesTheInputAlone) {
    std::vector<Color32> colors;
    for (int v = 0; v < 256; ++v) {
        colors.push_back(
            {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2), 0});
    }
    // Copied before the call, so a filter that wrote into its argument would be noticed.
    const auto original = colors;
    const auto out = Filters::ChangeContrast(colors, 0, 0);
    ASSERT_EQ(out.size(), colors.size());
    EXPECT_EQ(colors, original);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i], (Color32{original[i].r, original[i].g, original[i].b, 255}));
    }
    EXPECT_TRUE(Filters::ChangeContrast({}, 10, 50).empty());
}

TEST(FiltersTest, TruncateClampsAndDropsTheFraction) {
    // Converting a float outside the integer's range is undefined in C++, so the huge, infinite
    // and NaN inputs must be dealt with before the cast. NaN compares false with everything and
    // needs its own answer, which is 0.
    const std::pair<float, int> table[] = {{-5.0f, 0},
                                           {0.0f, 0},
                                           {0.99f, 0},
                                           {12.9f, 12},
                                           {254.99f, 254},
                                           {255.0f, 255},
                                           {1e9f, 255},
                                           {std::numeric_limits<float>::infinity(), 255},
                                           {-std::numeric_limits<float>::infinity(), 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [in, out] : table) EXPECT_EQ(Filters::Truncate(in), out) << in;
}

}  // namespace
