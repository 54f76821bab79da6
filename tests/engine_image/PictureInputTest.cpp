// Pictures from outside: cut short, in print colour spaces, too large, or
// large enough to be worth decoding at a reduced scale.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "platform/engine/image/Image.h"

namespace {

using Engine::Color32;
using Engine::Image;
using Engine::ImageCodec;

// Colour and detail everywhere, so that every part of the file carries rows.
Image Photo(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                              static_cast<std::uint8_t>((x * 7 + y * 13) % 256), 255};
    return image;
}

bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Cut at a header, in the middle, near the end, and just before the end marker.
TEST(PictureInputTest, APictureThatEndsEarlyIsRefusedWhateverItsFormat) {
    const auto jpeg = ImageCodec::EncodeJpeg(Photo(160, 120), 90);
    const auto png = ImageCodec::EncodePng(Photo(160, 120));
    ASSERT_TRUE(jpeg && png);
    for (const auto* whole : {&*jpeg, &*png}) {
        ASSERT_TRUE(ImageCodec::Decode(*whole));
        const std::size_t n = whole->size();
        for (std::size_t keep : {std::size_t{30}, n / 4, n / 2, n * 9 / 10, n - 2}) {
            std::vector<std::uint8_t> cut(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(keep));
            std::string error;
            EXPECT_FALSE(ImageCodec::Decode(cut, &error)) << keep << " of " << n;
            EXPECT_TRUE(Mentions(error, "ends early")) << keep << " of " << n << ": " << error;
        }
    }
}

// A CMYK JPEG as Adobe's tools write it: inverted inks, stored as CMYK or as YCCK.
std::vector<std::uint8_t> PrintJpeg(J_COLOR_SPACE stored, const std::vector<std::uint8_t>& inks, int w, int h) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int x = 0; x < w; ++x) std::memcpy(&row[static_cast<std::size_t>(x) * 4], inks.data(), 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(PictureInputTest, CmykAndYcckJpegsDecodeToTheirOwnColours) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> inks;  // inverted C, M, Y, K as stored
        Color32 expected;
    };
    // Orange: no cyan, half magenta, full yellow, no black (inverted: 255, 127, 0, 255).
    // Dark blue: full cyan, some magenta, no yellow, 40 % black.
    const Case cases[] = {
        {"orange", {255, 127, 0, 255}, {255, 127, 0, 255}},
        {"dark blue", {0, 155, 255, 153}, {0, 93, 153, 255}},  // 155 * 153 / 255 = 93
    };
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        for (const Case& c : cases) {
            const auto bytes = PrintJpeg(stored, c.inks, 16, 16);
            std::string error;
            const auto image = ImageCodec::Decode(bytes, &error);
            ASSERT_TRUE(image) << c.what << ": " << error;
            ASSERT_EQ(image->width, 16);
            const Color32 got = image->At(8, 8);
            EXPECT_NEAR(got.r, c.expected.r, 4) << c.what << " stored as " << stored;
            EXPECT_NEAR(got.g, c.expected.g, 4) << c.what << " stored as " << stored;
            EXPECT_NEAR(got.b, c.expected.b, 4) << c.what << " stored as " << stored;
            EXPECT_EQ(got.a, 255);
        }
    }
}

// A PNG header that says w x h and nothing more.
std::vector<std::uint8_t> PngHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {w, h})
        for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// A real JPEG whose frame header is changed to claim w x h.
std::vector<std::uint8_t> JpegClaiming(int w, int h) {
    auto bytes = *ImageCodec::EncodeJpeg(Photo(16, 16), 80);
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<std::uint8_t>(h >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(h);
            bytes[i + 7] = static_cast<std::uint8_t>(w >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(w);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

TEST(PictureInputTest, SizeIsCheckedFromTheHeaderBySideAndByArea) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"png 10000 x 10000", PngHeader(10000, 10000), "largest area"},
        {"png 8000 x 8001", PngHeader(8000, 8001), "largest area"},  // 64.008 megapixels
        {"png 20000 x 10", PngHeader(20000, 10), "largest side"},
        {"png 0 x 0", PngHeader(0, 0), "no pixels"},
        {"png 0 x 50", PngHeader(0, 50), "no pixels"},
        {"jpeg 12000 x 9000", JpegClaiming(12000, 9000), "largest area"},
        {"jpeg 65000 x 16", JpegClaiming(65000, 16), "largest side"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(c.bytes, &error)) << c.what;
        EXPECT_TRUE(Mentions(error, c.reason)) << c.what << ": " << error;
        EXPECT_FALSE(Mentions(error, "no pixels") && std::string(c.reason) != "no pixels") << c.what;
    }
    // The largest area itself is allowed: 8000 x 8000 is 64 megapixels; only the header is there.
    std::string error;
    EXPECT_FALSE(ImageCodec::Decode(PngHeader(8000, 8000), &error));
    EXPECT_TRUE(Mentions(error, "ends early")) << error;
}

TEST(PictureInputTest, LargeJpegsAreDecodedAtAReducedScaleThatKeepsTheHintAndTheShape) {
    const auto bytes = ImageCodec::EncodeJpeg(Photo(800, 600), 90);
    const auto odd = ImageCodec::EncodeJpeg(Photo(801, 600), 90);
    ASSERT_TRUE(bytes && odd);
    struct Case {
        const std::vector<std::uint8_t>* bytes;
        ImageCodec::DecodeHint hint;
        int width, height;
    };
    const Case cases[] = {
        {&*bytes, {}, 800, 600},          {&*bytes, {100, 75}, 100, 75},   {&*bytes, {101, 0}, 200, 150},
        {&*bytes, {0, 151}, 400, 300},    {&*bytes, {401, 1}, 800, 600},  {&*odd, {10, 10}, 801, 600},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto image = ImageCodec::Decode(*c.bytes, c.hint, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, c.width) << c.hint.minWidth << " x " << c.hint.minHeight;
        EXPECT_EQ(image->height, c.height) << c.hint.minWidth << " x " << c.hint.minHeight;
    }
    // Reduced, it is still the same picture: dark at the bottom left, bright at the top right.
    const auto small = ImageCodec::Decode(*bytes, {100, 75});
    ASSERT_TRUE(small);
    EXPECT_LT(small->At(2, 2).r, 40);
    EXPECT_GT(small->At(97, 72).r, 215);
    EXPECT_GT(small->At(97, 72).g, 215);
}

}  // namespace
