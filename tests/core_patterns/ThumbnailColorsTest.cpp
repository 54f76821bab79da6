#include <gtest/gtest.h>

#include <vector>

#include "core/textures/ThumbnailColors.h"

using namespace PixelArtCore;
using Engine::Color;
using Engine::Color32;

namespace {

// The grey of the formula, evaluated step by step in single precision: pins the
// order of the sums (the hand-worked values below pin the result).
float ExpectedGrey(Color32 c) {
    volatile float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    volatile float step = 0.105f * r;
    step = step + 0.5f;
    volatile float green = 0.36f * g;
    step = step + green;
    volatile float blue = 0.035f * b;
    step = step + blue;
    return step;
}

TEST(ThumbnailColors, GreyOfEachPaletteColour) {
    struct Case {
        Color32 color;
        float grey;         // 0.5 + (0.105 r + 0.36 g + 0.035 b) / 255, worked by hand
        std::uint8_t byte;  // what the image stores: grey x 255, rounded
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, 0.5f, 128},        // black is mid-grey
        {{255, 255, 255, 255}, 1.0f, 255},  // white is white
        {{255, 0, 0, 255}, 0.605f, 154},   {{0, 255, 0, 255}, 0.86f, 219},
        {{0, 0, 255, 255}, 0.535f, 136},   {{10, 200, 30, 0}, 0.7905882f, 202},  // 0.5 + 74.1 / 255; the palette's alpha plays no part
    };
    for (const auto& c : cases) {
        float grey = ThumbnailColors::Grey(c.color);
        EXPECT_EQ(grey, ExpectedGrey(c.color));
        EXPECT_FLOAT_EQ(grey, c.grey);
        EXPECT_EQ(Color(grey, grey, grey, 1).ToColor32().r, c.byte);
    }
}

TEST(ThumbnailColors, GreyRenditionShowsEveryNonEmptyCellOpaque) {
    PatternData data({0, -1, 1, 2}, {{0, 0, 0, 255}, {255, 255, 255, 7}, {1, 2, 3, 255}}, 2, 2);
    std::vector<Color> colors(99, Color::White());
    ThumbnailColors::CalcGreyPixels(colors, data);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(colors[1], Color::Clear());
    EXPECT_FLOAT_EQ(colors[2].r, 1.0f);
    EXPECT_EQ(colors[2].a, 1.0f);
    EXPECT_EQ(colors[3].r, ExpectedGrey({1, 2, 3, 255}));
    EXPECT_FLOAT_EQ(colors[3].r, 0.5036471f);  // 0.5 + 0.93 / 255
    EXPECT_EQ(colors[3].a, 1.0f);
}

TEST(ThumbnailColors, ProgressShowsWhatWasStitchedRightOrWrong) {
    const std::vector<Color32> palette = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    PatternData data({0, 0, 1, 1, -1}, palette, 5, 1);
    ProgressData progress(5, 1);
    progress.Pixels = {0, 1, -1, 1, 0};
    struct Case {
        int cell;
        Color expected;
        const char* why;
    };
    const Case cases[] = {
        {0, Color(palette[0]), "right stitch in its colour"},
        {1, Color(palette[1]), "wrong stitch in the wrong colour, with that colour's own alpha"},
        {2, Color::Clear(), "unstitched is transparent"},
        {3, Color(0, 0, 1, 128 / 255.0f), "palette alpha kept"},
        {4, Color(palette[0]), "stitched on an empty cell still shows"},
    };
    std::vector<Color> colors;
    ThumbnailColors::CalcProgress(colors, data, progress);
    ASSERT_EQ(colors.size(), 5u);
    for (const auto& c : cases) EXPECT_EQ(colors[c.cell], c.expected) << c.why;
    // A wrong stitch on an opaque palette colour is at full alpha (unlike the in-game overlay).
    EXPECT_EQ(colors[4].a, 1.0f);
}

TEST(ThumbnailColors, DamagedRecordsGiveEmptyCellsNotCrashes) {
    PatternData data({0, 5, -7}, {{9, 9, 9, 255}}, 2, 2);  // short pixels, an id past the palette
    ProgressData progress;
    progress.Pixels = {3};
    std::vector<Color> colors;
    ThumbnailColors::CalcProgress(colors, data, progress);
    EXPECT_EQ(colors, std::vector<Color>(4, Color::Clear()));
    ThumbnailColors::CalcGreyPixels(colors, data);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0].a, 1.0f);
    EXPECT_EQ(colors[1], Color::Clear());
    EXPECT_EQ(colors[2], Color::Clear());
    EXPECT_EQ(colors[3], Color::Clear());
}

}  // namespace
