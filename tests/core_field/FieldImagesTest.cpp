#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/overlays/NumbersImage.h"
#include "core/overlays/StitchClothImage.h"

namespace {

using PixelArtCore::NumbersImage;
using PixelArtCore::StitchClothImage;

constexpr int kSlot = 48;

// Ink coverage of one slot: the share of pixels inside the outline.
double Ink(const Engine::Image& sheet, int column, int rowFromTop) {
    int inside = 0;
    const int x0 = column * kSlot, y0 = (5 - rowFromTop) * kSlot;
    for (int y = 0; y < kSlot; ++y)
        for (int x = 0; x < kSlot; ++x) inside += sheet.At(x0 + x, y0 + y).a >= 128 ? 1 : 0;
    return static_cast<double>(inside) / (kSlot * kSlot);
}

TEST(FieldImagesTest, NumbersSheetHoldsThirtySixDistinctGlyphsWithClearBorders) {
    const auto sheet = NumbersImage::Build(kSlot);
    ASSERT_EQ(sheet.width, 6 * kSlot);
    ASSERT_EQ(sheet.height, 6 * kSlot);

    std::set<std::vector<bool>> shapes;
    for (int slot = 0; slot < 36; ++slot) {
        const int column = slot % 6, row = slot / 6;
        SCOPED_TRACE(slot + 1);
        const double ink = Ink(sheet, column, row);
        EXPECT_GT(ink, 0.03);
        EXPECT_LT(ink, 0.35);
        // Nothing touches the slot's edge, so filtering never bleeds into a neighbour.
        const int x0 = column * kSlot, y0 = (5 - row) * kSlot;
        for (int i = 0; i < kSlot; ++i) {
            EXPECT_EQ(sheet.At(x0 + i, y0).a, 0);
            EXPECT_EQ(sheet.At(x0 + i, y0 + kSlot - 1).a, 0);
            EXPECT_EQ(sheet.At(x0, y0 + i).a, 0);
            EXPECT_EQ(sheet.At(x0 + kSlot - 1, y0 + i).a, 0);
        }
        std::vector<bool> shape;
        for (int y = 0; y < kSlot; y += 2)
            for (int x = 0; x < kSlot; x += 2) shape.push_back(sheet.At(x0 + x, y0 + y).a >= 128);
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 36u);
}

TEST(FieldImagesTest, NumberOneIsTallAndNarrowAndSitsInTheTopLeftSlot) {
    // Inside the stroke of "1" at the slot's centre column, nothing far to the sides.
    EXPECT_GT(NumbersImage::Distance(1, 0.5f + 0.01f, 0.5f), 0.0f);
    EXPECT_LT(NumbersImage::Distance(1, 0.15f, 0.5f), 0.0f);
    EXPECT_LT(NumbersImage::Distance(1, 0.85f, 0.5f), 0.0f);
    const auto sheet = NumbersImage::Build(kSlot);
    EXPECT_GT(sheet.At(kSlot / 2, 5 * kSlot + kSlot / 2).a, 128);  // top-left slot, image rows bottom up
}

TEST(FieldImagesTest, ClothTileIsOpaqueLightAndSeamless) {
    const auto tile = StitchClothImage::Build(32);
    ASSERT_EQ(tile.width, 32);
    for (const auto& p : tile.pixels) EXPECT_EQ(p.a, 255);
    for (int i = 0; i < 32; ++i) {
        // Opposite edges mirror each other, so neighbouring tiles meet without a seam.
        EXPECT_EQ(tile.At(0, i), tile.At(31, i));
        EXPECT_EQ(tile.At(i, 0), tile.At(i, 31));
    }
    const auto avg = StitchClothImage::Average(tile);
    EXPECT_GT(avg.r, 200);
    EXPECT_GT(avg.r, avg.b);  // a warm, cream cloth
    // Holes at the corners are darker than the middle of the block.
    EXPECT_LT(tile.At(0, 0).r + 20, tile.At(16, 16).r);
}

}  // namespace
