/*
 * Saves and loads real picture files in a temporary folder through the gallery manager and checks
 * the names, contents and errors that come back. Requests answer through callbacks, so each test
 * collects the answers in a vector and waits for its size to grow. The waiting helper drains the
 * main-thread dispatcher, which SetUp binds to the test's own thread. Tests therefore have to wait
 * after a request before they read its result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Texture.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/gallery/NativeGalleryManager.h"
#include "tests/support/LogCapture.h"

namespace GalleryTest {
namespace {

namespace fs = std::filesystem;
using Game::Managers::NativeGalleryManager;

class NativeGalleryManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::MainThreadDispatcher::BindToCurrentThread(); }
    template <class F>
    bool Until(F done) {
        // Waits for up to ten seconds, draining queued callbacks between checks. The callbacks run
        // on this thread inside Drain(), so the vectors they fill need no lock. On a timeout it
        // returns false, and the caller's ASSERT_TRUE then ends the test before a missing result
        // is read.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Engine::MainThreadDispatcher::Drain();
        }
        return true;
    }

    // The order of these members matters: `gallery` is built from the folder's path, so `pictures`
    // must come before it, and being destroyed in reverse order the gallery is gone before the
    // folder.
    TestSupport::TempDir pictures;
    TestSupport::LogCapture log;
    NativeGalleryManager gallery{std::make_shared<Platform::DesktopGallery>(pictures.Path())};
};

TEST_F(NativeGalleryManagerTest, TimestampedNamesAreLocalDateAndTimeInAFileSafeForm) {
    // 2026-12-25 06:50:57 local, as seconds since 1970-01-01 00:00 local.
    EXPECT_EQ(NativeGalleryManager::TimestampedName("Pattern", 1798181457), "Pattern_2026-12-25_06-50-57");
    EXPECT_EQ(NativeGalleryManager::TimestampedName("Pattern", 0), "Pattern_1970-01-01_00-00-00");
    // A leap day in a century year: 2000 is divisible by 400, so February has 29 days.
    EXPECT_EQ(NativeGalleryManager::TimestampedName("Pattern", 951782400), "Pattern_2000-02-29_00-00-00");
}

TEST_F(NativeGalleryManagerTest, TwoSavesInTheSameMinuteKeepBothPngFilesInThePatternsAlbum) {
    Engine::Image red(8, 6, Engine::Color32{220, 40, 40, 255});
    Engine::Image blue(8, 6, Engine::Color32{40, 40, 220, 255});
    const std::string name = NativeGalleryManager::TimestampedName("Pattern", 1798181457);
    std::vector<NativeGalleryManager::SaveResult> results;
    gallery.SaveImage(red, NativeGalleryManager::kPatternsAlbum, name, [&](const auto& r) { results.push_back(r); });
    // The first save must be finished before the second starts. That fixes which result is red and
    // makes sure the name is already taken when blue arrives.
    ASSERT_TRUE(Until([&] { return results.size() == 1; }));
    gallery.SaveImage(blue, NativeGalleryManager::kPatternsAlbum, name, [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    ASSERT_TRUE(results[0].Ok) << results[0].Error;
    ASSERT_TRUE(results[1].Ok) << results[1].Error;
    EXPECT_EQ(results[0].Path, pictures.Path() + "/Patterns/Pattern_2026-12-25_06-50-57.png");
    // A name already in use gets a number before the extension, so the first file is kept and the
    // second becomes _2.
    EXPECT_EQ(results[1].Path, pictures.Path() + "/Patterns/Pattern_2026-12-25_06-50-57_2.png");
    auto first = Engine::ImageCodec::Load(results[0].Path);
    auto second = Engine::ImageCodec::Load(results[1].Path);
    ASSERT_TRUE(first && second);
    // PNG is lossless, so the exact colour values show that each file still holds its own picture.
    EXPECT_EQ(first->At(0, 0).r, 220);
    EXPECT_EQ(second->At(0, 0).b, 220);
}

TEST_F(NativeGalleryManagerTest, SavesOfBytesAndOfFilesTakeTheirExtensionFromTheContent) {
    auto jpeg = Engine::ImageCodec::EncodeJpeg(Engine::Image(4, 4, Engine::Color32{9, 9, 9, 255}));
    ASSERT_TRUE(jpeg.has_value());
    std::vector<NativeGalleryManager::SaveResult> results;
    gallery.SaveImage(*jpeg, "Album", "photo", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(Until([&] { return results.size() == 1; }));
    ASSERT_TRUE(results[0].Ok);
    // The name had no extension and the data was raw bytes, so .jpg can only come from recognising
    // the content.
    EXPECT_EQ(fs::path(results[0].Path).filename(), "photo.jpg");
    gallery.SaveImage(results[0].Path, "Copies", "again.png", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    ASSERT_TRUE(results[1].Ok);
    // A name that brings its own extension keeps it, even though the source here is a JPEG.
    EXPECT_EQ(fs::path(results[1].Path).filename(), "again.png");
    gallery.SaveImage(pictures.Path() + "/missing.png", "Copies", "x", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(Until([&] { return results.size() == 3; }));
    // A source that does not exist is reported through the same callback, with Ok false and a
    // message, so callers need only one path for failures.
    EXPECT_FALSE(results[2].Ok);
    EXPECT_FALSE(results[2].Error.empty());
}

TEST_F(NativeGalleryManagerTest, LoadingKeepsLargePhotosSmallEnoughAndRefusesWhatCannotBeRead) {
    // A 2400 x 3200 JPEG is read at the reduced scale that still serves a 200-cell grid (800 px wide).
    auto big = Engine::ImageCodec::EncodeJpeg(Engine::Image(2400, 3200, Engine::Color32{100, 150, 200, 255}));
    ASSERT_TRUE(big.has_value());
    const std::string bigPath = pictures.Path() + "/big.jpg";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before it is loaded.
    std::ofstream(bigPath, std::ios::binary).write(reinterpret_cast<const char*>(big->data()), static_cast<std::streamsize>(big->size()));
    const std::string badPath = pictures.Path() + "/bad.jpg";
    std::ofstream(badPath) << "not a picture";

    std::vector<Game::Managers::PickedPicture> picked;
    gallery.LoadImage(bigPath, [&](const auto& p) { picked.push_back(p); });
    gallery.LoadImage(badPath, [&](const auto& p) { picked.push_back(p); });
    ASSERT_TRUE(Until([&] { return picked.size() == 2; }));
    // The two loads may finish in either order, so the answers are told apart by path and not by
    // position.
    const auto& good = picked[0].Path == bigPath ? picked[0] : picked[1];
    const auto& bad = picked[0].Path == bigPath ? picked[1] : picked[0];
    ASSERT_NE(good.Picture, nullptr);
    // Half scale gives 1200 x 1600, still above the 800 px needed; a quarter would give a width of
    // only 600.
    EXPECT_EQ(good.Picture->Width(), 1200);
    EXPECT_EQ(good.Picture->Height(), 1600);
    EXPECT_EQ(bad.Picture, nullptr);
    EXPECT_EQ(bad.Error, "This picture cannot be read");
    // A failed load and a cancelled pick both come without a picture, so Cancelled() has to tell
    // them apart.
    EXPECT_FALSE(bad.Cancelled());
    EXPECT_TRUE(log.Contains("Couldn't load texture from " + badPath));
}

TEST_F(NativeGalleryManagerTest, ThePictureBytesArePngOrJpegAsAsked) {
    Engine::Image picture(3, 3, Engine::Color32{1, 2, 3, 255});
    auto png = NativeGalleryManager::GetTextureBytes(picture, false);
    auto jpeg = NativeGalleryManager::GetTextureBytes(picture, true);
    ASSERT_TRUE(png && jpeg);
    // Compares the eight-byte signature that opens each PNG file; a JPEG starts with the bytes FF
    // D8, checked below.
    EXPECT_EQ(std::string(png->begin(), png->begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
}

}  // namespace
}  // namespace GalleryTest
