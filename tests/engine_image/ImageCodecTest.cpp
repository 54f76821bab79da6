/*
 * Checks the picture codec by encoding small images and decoding them again, and by giving it
 * bytes it has to refuse. PNG must return exact pixels, JPEG only close ones, and a refusal must
 * leave a reason in the error string.
 */
#include <gtest/gtest.h>

#include "platform/engine/image/Image.h"

namespace {

Engine::Image Sample() {
    Engine::Image image(3, 2);
    image.At(0, 0) = {255, 0, 0, 255};    // bottom left
    image.At(2, 1) = {0, 0, 255, 128};    // top right
    image.At(1, 1) = {10, 20, 30, 0};
    return image;
}

TEST(ImageCodecTest, PngRoundTripKeepsPixelsAndRowOrder) {
    auto bytes = Engine::ImageCodec::EncodePng(Sample());
    ASSERT_TRUE(bytes);
    auto back = Engine::ImageCodec::Decode(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    EXPECT_EQ(back->At(0, 0), (Engine::Color32{255, 0, 0, 255}));
    // Opposite corners differ in colour and alpha, so flipped rows or lost alpha would show.
    EXPECT_EQ(back->At(2, 1), (Engine::Color32{0, 0, 255, 128}));
}

TEST(ImageCodecTest, JpegRoundTripIsClose) {
    Engine::Image flat(16, 16, {200, 100, 50, 255});
    auto bytes = Engine::ImageCodec::EncodeJpeg(flat, 95);
    ASSERT_TRUE(bytes);
    auto back = Engine::ImageCodec::Decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->At(8, 8).r, 200, 3);
    // JPEG stores no alpha, so decoding fills in 255.
    EXPECT_EQ(back->At(8, 8).a, 255);
}

TEST(ImageCodecTest, GarbageAndOversizedPicturesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Engine::ImageCodec::Decode({1, 2, 3, 4}, &error));
    EXPECT_FALSE(error.empty());
    // A PNG header that claims 20000 x 10 pixels.
    std::vector<std::uint8_t> header = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x4E, 0x20, 0, 0, 0, 10};
    error.clear();
    // The width bytes 0x4E 0x20 make 20000, and the data stops after the height, so the header
    // alone must decide.
    EXPECT_FALSE(Engine::ImageCodec::Decode(header, &error));
    EXPECT_NE(error.find("largest"), std::string::npos);
}

}  // namespace
