/*
 * Checks the records a pattern is stored in and the cell numbering they share, from a picture
 * through palette and colour ids to JSON text and back. FromImage turns pixels into ids, ToJson
 * writes a fixed compact text, and FromJson reads leniently but gives nothing for text that is no
 * object or has a colour channel out of range. The tests share no state and touch no files, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/patterns/CellPosition.h"
#include "core/patterns/ImageTypes.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"

using namespace PixelArtCore;
using Engine::Color32;

namespace {

// The index is y * width + x: for x 4, y 6 and width 5 that is 6 * 5 + 4 = 34. CellOf reverses it
// by dividing by the width.
TEST(CellAddressing, IndexAndPositionAgreeRowZeroAtTheBottom) {
    struct Case {
        int x, y, width, index;
    };
    const Case cases[] = {{0, 0, 3, 0}, {2, 0, 3, 2}, {0, 1, 3, 3}, {2, 1, 3, 5}, {4, 6, 5, 34}};
    for (const auto& c : cases) {
        EXPECT_EQ(CellIndex(c.x, c.y, c.width), c.index);
        EXPECT_EQ(CellOf(c.index, c.width), (CellPosition{c.x, c.y})) << c.index;
    }
    // A width of 0 would mean a division by zero, so the answer is a position outside any grid.
    EXPECT_EQ(CellOf(5, 0), (CellPosition{-1, -1}));
}

TEST(CellAddressing, RecordsReadTheSameCellsAsTheirArrays) {
    // The bottom row is 0, 1, -1 and the row above it 2, 0, 1.
    PatternData data({0, 1, -1, 2, 0, 1}, {{}, {}, {}}, 3, 2);
    EXPECT_EQ(data.GetPixel(0, 0), 0);
    EXPECT_EQ(data.GetPixel(2, 0), -1);
    EXPECT_EQ(data.GetPixel(0, 1), 2);
    EXPECT_EQ(data.GetPixel(2, 1), 1);
    // Outside the grid, or beyond what a damaged record holds, a cell reads as empty.
    EXPECT_EQ(data.GetPixel(3, 0), -1);
    // Index 6, one past the array. Column 3 of row 0 is the subtler case: it works out to index 3,
    // which exists and holds 2, so the column needs its own check against the width.
    EXPECT_EQ(data.GetPixel(0, 2), -1);
    EXPECT_EQ(data.GetPixel(-1, 0), -1);
    PatternData shortRecord({0}, {{}}, 3, 2);
    // Inside the 3 x 2 grid but at index 4, while the record holds one cell. The array's real
    // length is checked as well as the size fields.
    EXPECT_EQ(shortRecord.GetPixel(1, 1), -1);

    ProgressData progress(3, 2);
    // Index 4 is 1 * 3 + 1, so Map(1, 1) must find it.
    progress.Pixels[4] = 7;
    EXPECT_EQ(progress.Map(1, 1), 7);
    EXPECT_EQ(progress.Map(3, 1), -1);
}

TEST(ProgressData, NewRecordIsAllUnstitchedAndWritesItsShape) {
    ProgressData progress(3, 2);
    EXPECT_EQ(progress.Pixels, std::vector<int>(6, -1));
    EXPECT_EQ(progress.Percents, 0);
    EXPECT_EQ(progress.ToJson(), R"({"Pixels":[-1,-1,-1,-1,-1,-1],"Width":3,"Height":2,"Percents":0})");
    // A side of 0 or less gives no cells. Without that rule -2 * 4 would turn into a huge unsigned
    // length.
    EXPECT_TRUE(ProgressData(0, 4).Pixels.empty());
    EXPECT_TRUE(ProgressData(-2, 4).Pixels.empty());
}

TEST(RecordJson, WritesCompactObjectsWithKeysInFieldOrder) {
    struct Case {
        std::string written, expected;
    };
    PatternData big({0, -1, 1, 0}, {{255, 0, 0, 255}, {1, 2, 3, 0}}, 2, 2);
    ProgressData done(2, 1);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int as a
    // literal. It must be written out without losing its sign or wrapping.
    done.Pixels = {0, -2147483647 - 1};
    done.Percents = 100;
    // The whole text is compared, so key order and the lack of spaces are part of the format:
    // Palette comes before Pixels in PatternData, but Pixels come first in ProgressData.
    const Case cases[] = {
        {PatternMeta(7, 2, 1).ToJson(), R"({"PatternId":7,"Width":2,"Height":1})"},
        {PatternMeta().ToJson(), R"({"PatternId":0,"Width":0,"Height":0})"},
        {PatternData({0, -1}, {{255, 0, 0, 255}}, 2, 1).ToJson(),
         R"({"Palette":[{"r":255,"g":0,"b":0,"a":255}],"Width":2,"Height":1,"Pixels":[0,-1]})"},
        {big.ToJson(),
         R"({"Palette":[{"r":255,"g":0,"b":0,"a":255},{"r":1,"g":2,"b":3,"a":0}],"Width":2,"Height":2,"Pixels":[0,-1,1,0]})"},
        {PatternData().ToJson(), R"({"Palette":[],"Width":0,"Height":0,"Pixels":[]})"},
        {ProgressData(2, 1).ToJson(), R"({"Pixels":[-1,-1],"Width":2,"Height":1,"Percents":0})"},
        {done.ToJson(), R"({"Pixels":[0,-2147483648],"Width":2,"Height":1,"Percents":100})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

// Compares whole records, so a field that is written but not read back fails here.
TEST(RecordJson, ReadsBackWhatItWrites) {
    PatternMeta meta(123456, 40, 30);
    EXPECT_EQ(*PatternMeta::FromJson(meta.ToJson()), meta);
    PatternData data({0, 1, -1, 1}, {{10, 20, 30, 255}, {0, 0, 0, 1}}, 2, 2);
    EXPECT_EQ(*PatternData::FromJson(data.ToJson()), data);
    ProgressData progress(2, 2);
    progress.Pixels = {0, -1, 1, 1};
    progress.Percents = 66;
    EXPECT_EQ(*ProgressData::FromJson(progress.ToJson()), progress);
}

TEST(RecordJson, ReadersIgnoreUnknownKeysAndDefaultMissingOrOddValues) {
    struct Case {
        const char* text;
        PatternMeta expected;
    };
    // A bad value costs its own field, not the record: 2.9 is cut to 2, while text, null, true and
    // a number too large for an int read as 0.
    const Case metas[] = {
        {R"({"Width":3,"Extra":{"a":[1,2]},"PatternId":9,"Height":4})", {9, 3, 4}},  // any key order
        {R"({"PatternId":9})", {9, 0, 0}},
        {"{}", {0, 0, 0}},
        {"\xEF\xBB\xBF{\"PatternId\":5,\"Width\":1,\"Height\":1}", {5, 1, 1}},  // byte-order mark
        {R"( { "PatternId" : 5 , "Width" : 2.9 , "Height" : "3" } )", {5, 2, 0}},
        {R"({"PatternId":99999999999,"Width":null,"Height":true})", {0, 0, 0}},
    };
    for (const auto& c : metas) {
        auto meta = PatternMeta::FromJson(c.text);
        ASSERT_TRUE(meta) << c.text;
        EXPECT_EQ(*meta, c.expected) << c.text;
    }

    // The odd cell "x" becomes 0 instead of being dropped, so the -1 after it keeps its index. In
    // the same way the 3 in the palette becomes a colour of zeros, which keeps later colour ids in
    // place.
    auto data = PatternData::FromJson(R"({"Width":2,"Pixels":[1,"x",-1],"Palette":[{"g":7,"a":255},3]})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Width, 2);
    EXPECT_EQ(data->Height, 0);
    EXPECT_EQ(data->Pixels, (std::vector<int>{1, 0, -1}));
    ASSERT_EQ(data->Palette.size(), 2u);
    EXPECT_EQ(data->Palette[0], (Color32{0, 7, 0, 255}));
    EXPECT_EQ(data->Palette[1], (Color32{0, 0, 0, 0}));

    // A channel outside 0 to 255 is not clamped into a colour the file never held: the record is damaged.
    for (const char* palette : {R"([{"r":300}])", R"([{"g":-1}])", R"([{"r":1},{"b":256.5}])"}) {
        std::string error;
        // In the last text the first colour is fine and the second is not: one bad channel
        // anywhere refuses the whole record, and the message gives the reason.
        EXPECT_FALSE(PatternData::FromJson(std::string(R"({"Width":1,"Palette":)") + palette + "}", &error)) << palette;
        EXPECT_NE(error.find("outside 0 to 255"), std::string::npos) << palette << ": " << error;
    }

    // A value of the wrong kind for Pixels leaves no cells, but the record still loads. The reader
    // does not compare the cells with Width and Height.
    auto progress = ProgressData::FromJson(R"({"Width":2,"Height":1,"Pixels":{"no":"array"}})");
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->Pixels.empty());
    EXPECT_EQ(progress->Percents, 0);
}

TEST(RecordJson, TextThatIsNotAnObjectGivesNothing) {
    // "7", "null" and "[1,2]" are valid JSON, but a record has to be an object. The error text is
    // optional, as the calls without it show.
    for (const char* text : {"", "not json", "[1,2]", "7", "{\"PatternId\":", "null"}) {
        std::string error;
        EXPECT_FALSE(PatternMeta::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(ProgressData::FromJson(text)) << text;
        EXPECT_FALSE(PatternData::FromJson(text)) << text;
    }
}

TEST(ImageTypes, NameIsTheFileExtension) {
    EXPECT_EQ(ImageTypeName(ImageTypes::jpg), "jpg");
    EXPECT_EQ(ImageTypeName(ImageTypes::png), "png");
    // The numbers are fixed as well as the names, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(ImageTypes::jpg), 0);
    EXPECT_EQ(static_cast<int>(ImageTypes::png), 1);
}

// Builds a width x height picture from pixels given in cell-index order (bottom row first).
Engine::Image Picture(int width, int height, std::vector<Color32> pixels) {
    Engine::Image image(width, height);
    // Replaces the image's own pixels without checking the count, so a caller must pass exactly
    // width * height of them.
    image.pixels = std::move(pixels);
    return image;
}

TEST(PatternFromPicture, FollowsTheCreationRule) {
    const Color32 red{255, 0, 0, 255}, redFaint{255, 0, 0, 254}, blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        Engine::Image picture;
        std::vector<Color32> palette;
        std::vector<int> pixels;
    };
    // Alpha 0 makes a cell empty whatever its colour; from alpha 1 up, all four channels decide
    // whether two colours are the same. In the last row blue is met first and gets id 0, the clear
    // pixel gives -1, red gets 1, and the second blue reuses 0.
    const Case cases[] = {
        {"all transparent", Picture(2, 2, {{}, {9, 9, 9, 0}, {}, {255, 255, 255, 0}}), {}, {-1, -1, -1, -1}},
        {"alpha 0 with colour is empty, alpha 1 is a colour",
         Picture(2, 1, {{200, 100, 50, 0}, {200, 100, 50, 1}}),
         {{200, 100, 50, 1}},
         {-1, 0}},
        {"differing only in alpha are two colours", Picture(3, 1, {red, redFaint, red}), {red, redFaint}, {0, 1, 0}},
        {"palette in order of first occurrence, bottom row first",
         Picture(2, 2, {blue, {}, red, blue}),
         {blue, red},
         {0, -1, 1, 0}},
    };
    for (const auto& c : cases) {
        auto data = PatternData::FromImage(c.picture);
        EXPECT_EQ(data.Width, c.picture.width) << c.name;
        EXPECT_EQ(data.Height, c.picture.height) << c.name;
        EXPECT_EQ(data.Palette, c.palette) << c.name;
        EXPECT_EQ(data.Pixels, c.pixels) << c.name;
    }
}

TEST(PatternFromPicture, EveryPaletteEntryIsUsed) {
    Engine::Image picture(16, 16);
    // Red takes five values and green three, and the pair repeats after 15 pixels. Pixels at
    // multiples of 7 are transparent; as 7 and 15 share no factor, each pair still appears with
    // full alpha among the 256.
    for (int i = 0; i < 256; ++i)
        picture.pixels[i] = {static_cast<std::uint8_t>(i % 5 * 50), static_cast<std::uint8_t>(i % 3), 0,
                             static_cast<std::uint8_t>(i % 7 == 0 ? 0 : 255)};
    auto data = PatternData::FromImage(picture);
    std::vector<int> uses(data.Palette.size());
    for (int id : data.Pixels)
        if (id >= 0) ++uses[id];
    for (std::size_t i = 0; i < uses.size(); ++i) EXPECT_GT(uses[i], 0) << i;
    // 5 * 3 pairs. The transparent pixels carry the same reds and greens, so entries made for them
    // would raise the count.
    EXPECT_EQ(data.Palette.size(), 15u);
}

}  // namespace
