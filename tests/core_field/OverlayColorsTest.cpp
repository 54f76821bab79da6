/*
 * Checks how cell ids and stitches become overlay colours, using plain data with no scene. A
 * number cell stores the position of its glyph in a 6 x 6 sheet in red and green, and the
 * highlight must give the same position for the same id. Progress colours come from comparing each
 * stitched id with the pattern, either for a whole picture or for a list of changed cells drawn
 * into an existing image.
 */
#include <gtest/gtest.h>

#include "core/overlays/OverlayColors.h"

namespace {

using PixelArtCore::OverlayColors;
using PixelArtCore::PatternData;
using PixelArtCore::PixelData;
using PixelArtCore::ProgressData;

constexpr float kSixth = 1.0f / 6.0f;

struct NumberCase {
    int colorId;
    float red, green;
};

TEST(OverlayColorsTest, NumberCellIsTheLowerLeftCornerOfTheGlyphSlot) {
    // Red is the column and green the bottom edge of the row, with rows counted from the top. Id 7
    // is column 1, row 1, so red is 1/6 and green is (5 - 1)/6 = 4/6.
    const NumberCase cases[] = {
        {0, 0, 5 * kSixth},          {7, kSixth, 4 * kSixth}, {35, 5 * kSixth, 0},
        {5, 5 * kSixth, 5 * kSixth}, {6, 0, 4 * kSixth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorId);
        const auto cell = OverlayColors::NumberCell(c.colorId);
        EXPECT_NEAR(cell.r, c.red, 1e-6f);
        EXPECT_NEAR(cell.g, c.green, 1e-6f);
        // Blue stays 0 for ids on the sheet, because 1 marks an id past its end.
        EXPECT_EQ(cell.b, 0.0f);
        EXPECT_EQ(cell.a, 1.0f);
    }
}

TEST(OverlayColorsTest, EmptyCellsAreTransparentAndIdsPastTheSheetAreMarked) {
    for (int id : {-1, -7}) EXPECT_EQ(OverlayColors::NumberCell(id), Engine::Color::Clear());
    // A 37th colour must not borrow the glyph of another colour.
    EXPECT_EQ(OverlayColors::NumberCell(36).b, 1.0f);
}

TEST(OverlayColorsTest, HighLightValuesMatchTheCellEncodingBySlot) {
    const auto eight = OverlayColors::HighLight(8);
    EXPECT_FLOAT_EQ(eight.x, 2.0f / 6.0f);
    EXPECT_FLOAT_EQ(eight.y, 1.0f - 2.0f / 6.0f);
    // The eraser selects nothing: (-1/6, 5/6) is the slot of no cell.
    const auto eraser = OverlayColors::HighLight(-1);
    EXPECT_FLOAT_EQ(eraser.x, -1.0f / 6.0f);
    EXPECT_FLOAT_EQ(eraser.y, 5.0f / 6.0f);
    // Stored in 8 bits, every cell still lands in the slot of its own highlight.
    for (int id = 0; id < 36; ++id) {
        // One slot is 42.5 steps of 255, so 1/6 is stored as 42 or 43. Scaled back by 6 that is
        // about 0.99 or 1.01, and both round to slot 1.
        const auto stored = OverlayColors::NumberCell(id).ToColor32();
        const auto h = OverlayColors::HighLight(id);
        EXPECT_EQ(std::lround(stored.r / 255.0f * 6), std::lround(h.x * 6)) << id;
        EXPECT_EQ(std::lround(stored.g / 255.0f * 6), std::lround(h.y * 6)) << id;
    }
}

// Cells are indexed row by row from the bottom, y * 3 + x, so cell 4 is (1, 1). The second colour
// has alpha 128 to show that a right stitch keeps its palette alpha.
PatternData TwoColourPattern() {
    // 3 x 2: bottom row 0 1 -1, top row 1 0 0
    return PatternData({0, 1, -1, 1, 0, 0}, {{200, 10, 20, 255}, {0, 0, 255, 128}}, 3, 2);
}

TEST(OverlayColorsTest, ProgressShowsRightStitchesOpaqueAndWrongOnesHalfTransparent) {
    const auto pattern = TwoColourPattern();
    ProgressData progress(3, 2);
    progress.Pixels = {0, 0, -1, 1, -1, 5};  // right, wrong, empty cell, right with alpha, unstitched, damaged
    std::vector<Engine::Color> colors;
    OverlayColors::BuildProgress(pattern, progress, colors);
    ASSERT_EQ(colors.size(), 6u);
    EXPECT_EQ(colors[0], Engine::Color(Engine::Color32{200, 10, 20, 255}));
    // A wrong stitch shows the colour that was stitched, here 0, and not the wanted colour 1.
    EXPECT_EQ(colors[1], Engine::Color(Engine::Color32{200, 10, 20, 255}).WithAlpha(0.5f));
    EXPECT_EQ(colors[2], Engine::Color::Clear());
    EXPECT_EQ(colors[3], Engine::Color(Engine::Color32{0, 0, 255, 128}));
    EXPECT_EQ(colors[4], Engine::Color::Clear());
    // Id 5 is past the two-colour palette, so it is drawn as an empty cell.
    EXPECT_EQ(colors[5], Engine::Color::Clear());
}

TEST(OverlayColorsTest, NumberBuildCoversEveryCellEvenWhenTheRecordIsShort) {
    // Id 7 has no palette entry either, but numbers depend on the id alone. The fourth cell, which
    // has no entry, must come out clear.
    PatternData pattern({0, -1, 7}, {{1, 2, 3, 255}}, 2, 2);  // one entry missing
    std::vector<Engine::Color> colors;
    OverlayColors::BuildNumbers(pattern, colors);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], OverlayColors::NumberCell(0));
    EXPECT_EQ(colors[1], Engine::Color::Clear());
    EXPECT_EQ(colors[2], OverlayColors::NumberCell(7));
    EXPECT_EQ(colors[3], Engine::Color::Clear());
}

TEST(OverlayColorsTest, DrawCellsStitchesClearsAndSkipsCellsOutsideTheImage) {
    const auto pattern = TwoColourPattern();
    Engine::Image image(3, 2);
    // Each entry holds the cell index, its x and y, and the stitched id. Index 4 is 1 * 3 + 1,
    // which agrees with (1, 1).
    const std::vector<PixelData> wrongThenRight = {
        {1, {1, 0}, 0},  // wrong colour on cell 1
        {4, {1, 1}, 0},  // right colour on cell 4
        {9, {7, 7}, 0},  // outside: skipped
    };
    EXPECT_TRUE(OverlayColors::DrawCells(image, pattern, wrongThenRight));
    EXPECT_EQ(image.At(1, 0), (Engine::Color32{200, 10, 20, 128}));
    EXPECT_EQ(image.At(1, 1), (Engine::Color32{200, 10, 20, 255}));

    // Id -1 removes the stitch, and the pixel goes back to all zeros whatever was there.
    EXPECT_TRUE(OverlayColors::DrawCells(image, pattern, {{1, {1, 0}, -1}}));
    EXPECT_EQ(image.At(1, 0), (Engine::Color32{0, 0, 0, 0}));
    // With nothing to draw the result is false, while the first call returned true although one of
    // its entries was skipped.
    EXPECT_FALSE(OverlayColors::DrawCells(image, pattern, {}));
}

}  // namespace
