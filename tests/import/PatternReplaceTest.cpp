// Saving a pattern over an old one replaces it whole; the colour limit fits
// the numbers the game can show; large photos are read only as finely as needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "import/PatternMaker.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Color32;
using Engine::Image;
using ImageQuantization::MadePattern;
using ImageQuantization::PatternMaker;
using PixelArtCore::FileUtil;
namespace fs = std::filesystem;

// Reads the folder into a map from file name to raw bytes, so two snapshots compare with one ==. A
// changed byte, a lost file and a stray extra file all make them differ.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

// Red moves by 37 per column and wraps at 256, so neighbouring columns differ clearly: column 6
// gives 222, column 7 gives 259 % 256 = 3.
Image Stripes(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = {static_cast<std::uint8_t>(x * 37 % 256), 80, static_cast<std::uint8_t>(y * 11 % 256), 255};
    return image;
}

class PatternReplaceTest : public testing::Test {
protected:
    void SetUp() override {
        // Make drains the dispatcher on the test's own thread, so that thread is bound before a
        // pattern is made.
        Engine::MainThreadDispatcher::BindToCurrentThread();
        FileUtil::SetPersistentDataPath(_dir.Path());
    }
    void TearDown() override {
        // The hook and the data path are static and outlive the fixture, so both are reset here; a
        // hook left in place would fail saves in later tests.
        FileUtil::SetWriteHook({});
        FileUtil::SetPersistentDataPath("");
    }
    // Starts the maker and then plays the main loop until the callback delivers a pattern. The
    // start itself must succeed even when a save is going to fail; such a failure shows as an
    // empty result.
    std::optional<MadePattern> Make(const Image& picture, ImageQuantization::PatternSettings settings) {
        std::optional<MadePattern> made;
        std::string error;
        EXPECT_TRUE(PatternMaker::Make(picture, settings, [&](const MadePattern& m) { made = m; }, &error)) << error;
        while (!made) {
            // The workers finish before the queue is drained. In the other order Drain could
            // return 0 while a worker was still about to post, and the loop would give up too
            // early.
            Engine::TaskPool::Shared().WaitIdle();
            if (Engine::MainThreadDispatcher::Drain() == 0) break;
        }
        return made;
    }
    std::string Folder(int id) const { return _dir.Path() + "/Patterns/" + std::to_string(id); }

    TestSupport::TempDir _dir;
};

TEST_F(PatternReplaceTest, ASaveThatFailsOnTheWayLeavesTheOldPatternWholeAndOneThatSucceedsReplacesItWhole) {
    TestSupport::LogCapture log;
    ASSERT_TRUE(Make(Stripes(200, 200), {11, 200, 16, 0}));
    // A file the maker does not write itself. It makes the count five and has to survive both the
    // failed and the successful replacement.
    std::ofstream(Folder(11) + "/11.jpg") << "source";
    const auto old = Files(Folder(11));
    ASSERT_EQ(old.size(), 5u);

    // A full disk at any of the files: nothing of the new pattern shows.
    for (const char* failing : {"PreviewQ.png", "Data.json", "Progress.json", "Meta.json"}) {
        // Returning false makes the write fail. The stage is ignored, so the named file fails at
        // whichever stage comes first, while writes to other names go through.
        FileUtil::SetWriteHook([failing](FileUtil::WriteStage, const std::string& target) {
            return !target.ends_with(failing);
        });
        // Size 40 with 8 colours differs from the stored 200 with 16, so a new record that slipped
        // through would change the snapshot.
        EXPECT_FALSE(Make(Stripes(200, 200), {11, 40, 8, 0})) << failing;
        EXPECT_EQ(Files(Folder(11)), old) << failing;
    }
    FileUtil::SetWriteHook({});
    const auto made = Make(Stripes(200, 200), {11, 40, 8, 0});
    ASSERT_TRUE(made);
    auto now = Files(Folder(11));
    EXPECT_EQ(now["Meta.json"], made->Meta->ToJson());
    EXPECT_EQ(now["Data.json"], made->Data->ToJson());
    EXPECT_EQ(now["Progress.json"], made->Progress->ToJson());
    EXPECT_EQ(now["11.jpg"], "source");
    // Three records, the preview and 11.jpg: a temporary file left by the failed attempts would
    // raise the count.
    EXPECT_EQ(now.size(), 5u);
    EXPECT_EQ(PixelArtCore::PatternCheck::Check(made->Meta.get(), made->Data.get()), "");
}

TEST(PatternColourLimitTest, TheLimitIsTheThirtySixNumbersTheGameCanShow) {
    EXPECT_EQ(PatternMaker::kMaxColors, 36);
    const Image picture(100, 100);
    EXPECT_EQ(PatternMaker::Check(picture, {1, 50, 36, 0}), "");
    // 36 passes just above, so 37 is the first refused value.
    EXPECT_NE(PatternMaker::Check(picture, {1, 50, 37, 0}).find("2 to 36"), std::string::npos);
    EXPECT_NE(PatternMaker::Check(picture, {1, 50, 64, 0}).find("colours"), std::string::npos);
}

TEST(PatternPictureTest, ALargeJpegIsReadAtAReducedScaleThatMakesTheSameGrid) {
    TestSupport::TempDir dir;
    const auto jpeg = Engine::ImageCodec::EncodeJpeg(Stripes(1600, 1200), 90);
    ASSERT_TRUE(jpeg);
    const std::string path = dir.Path() + "/photo.jpg";
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // LoadPicture opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data()), jpeg->size());
    struct Case {
        int size, width, height;
    };
    // At least 4 pixels per cell each way: 40 x 30 cells need 160 x 120, 1/8 gives 200 x 150.
    const Case cases[] = {{40, 200, 150}, {60, 400, 300}, {200, 800, 600}};
    // In the other rows, 60 x 45 cells need 240 x 180, for which 1/8 is too small and 1/4 gives
    // 400 x 300; 200 x 150 cells need 800 x 600, which 1/2 meets exactly.
    for (const Case& c : cases) {
        std::string error;
        const auto picture = PatternMaker::LoadPicture(path, c.size, &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width, c.width) << c.size;
        EXPECT_EQ(picture->height, c.height) << c.size;
        EXPECT_EQ(PatternMaker::GridHeight(c.size, picture->width, picture->height),
                  PatternMaker::GridHeight(c.size, 1600, 1200));
    }
    std::string error;
    // The first third keeps the start of the JPEG but not its end, so the loader has to report the
    // cut instead of returning half a picture.
    std::ofstream(dir.Path() + "/cut.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size() / 3));
    EXPECT_FALSE(PatternMaker::LoadPicture(dir.Path() + "/cut.jpg", 40, &error));
    EXPECT_NE(error.find("ends early"), std::string::npos) << error;
}

}  // namespace
