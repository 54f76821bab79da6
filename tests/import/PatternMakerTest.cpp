/*
 * Checks how PatternMaker turns a picture into a pattern folder. The grid tests cover the pure
 * calculations, the height and the reasons for refusal, without touching the disk. The fixture
 * tests run the whole chain in a temporary data directory, where writes happen on the task pool
 * and their continuations on the main thread. Finish drives both sides until the saved callback
 * arrives or no work remains, so a test sees either a made pattern or nothing. Files are then read
 * back and compared with the objects in the result.
 */
#include "import/PatternMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Color32;
using Engine::Image;
using ImageQuantization::MadePattern;
using ImageQuantization::PatternMaker;
using ImageQuantization::PatternSettings;
using PixelArtCore::FileUtil;

// Opened in binary mode so the text is compared byte for byte, without newline translation.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PatternMakerTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::MainThreadDispatcher::BindToCurrentThread();
        FileUtil::SetPersistentDataPath(_dir.Path());
    }
    void TearDown() override {
        // The hook and the path are set through static functions and would carry over into the
        // next test. Clearing the hook here also covers a test that stopped early at a failed
        // assertion.
        FileUtil::SetWriteHook({});
        FileUtil::SetPersistentDataPath("");
    }

    // Runs the background writes and their main-thread continuations until
    // nothing is left; the made pattern when the chain finished.
    std::optional<MadePattern> Finish(const std::function<void(PatternMaker::SavedCallback)>& start) {
        std::optional<MadePattern> made;
        start([&](const MadePattern& m) { made = m; });
        // WaitIdle lets the background writes end, then Drain runs the continuations they posted,
        // which may queue the next write. A drain that ran nothing means the chain has stopped, so
        // a failed or refused save ends the loop with an empty result and does not hang.
        while (!made) {
            Engine::TaskPool::Shared().WaitIdle();
            if (Engine::MainThreadDispatcher::Drain() == 0) break;
        }
        return made;
    }

    std::optional<MadePattern> Make(const Image& picture, PatternSettings settings) {
        return Finish([&](PatternMaker::SavedCallback done) {
            std::string error;
            // A failed assertion returns from the lambda alone. No work is queued then, so Finish
            // returns an empty optional and the caller's own check fails as well.
            ASSERT_TRUE(PatternMaker::Make(picture, settings, std::move(done), &error)) << error;
        });
    }

    std::string PathOf(int id, const std::string& file) const {
        return _dir.Path() + "/Patterns/" + std::to_string(id) + "/" + file;
    }

    TestSupport::TempDir _dir;
};

TEST(PatternGridTest, HeightFollowsThePictureInSinglePrecision) {
    struct Case {
        int size, width, height, expected;
    };
    // The height is size * height / width with the fraction dropped, so 10 over 3 x 1 gives 3.33
    // and then 3. A very wide picture ends at 0, as 10 over 1000 x 1 is 0.01, and a zero size or
    // width gives 0 too.
    const Case cases[] = {
        {50, 1080, 1920, 88},  // 50 * 16 / 9 = 88.9
        {40, 500, 500, 40},    {50, 1920, 1080, 28}, {150, 1080, 1920, 266}, {10, 3, 1, 3},
        {10, 1000, 1, 0},      {0, 10, 10, 0},       {10, 0, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PatternMaker::GridHeight(c.size, c.width, c.height), c.expected)
            << c.size << " over " << c.width << "x" << c.height;
    }
}

TEST(PatternGridTest, CheckRefusesWhatCannotBecomeAPattern) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Image picture;
        PatternSettings settings;
        const char* reason;  // part of the message; empty for accepted
    };
    const Image portrait(1080, 1920);
    // A 200-wide picture at size 200 keeps its own height, so the cell limit can be met closely:
    // 200 * 655 is 131000 and passes, 200 * 656 is 131200 and is over 131071. The last case has a
    // grid height of 50 / 1000, which drops to 0 rows.
    const Case cases[] = {
        {"usual", portrait, {7, 50, 16, 0}, ""},
        {"limits", portrait, {0, PatternMaker::kMaxSize, PatternMaker::kMaxColors, -100}, ""},
        {"low limits", portrait, {100000, PatternMaker::kMinSize, PatternMaker::kMinColors, 100}, ""},
        {"largest grid", Image(200, 655), {1, 200, 16, 0}, ""},  // 131000 cells
        {"too many cells", Image(200, 656), {1, 200, 16, 0}, "more than 131071 cells"},
        {"negative id", portrait, {-1, 50, 16, 0}, "pattern id"},
        {"small size", portrait, {1, PatternMaker::kMinSize - 1, 16, 0}, "size"},
        {"large size", portrait, {1, PatternMaker::kMaxSize + 1, 16, 0}, "size"},
        {"one colour", portrait, {1, 50, 1, 0}, "colours"},
        {"many colours", portrait, {1, 50, PatternMaker::kMaxColors + 1, 0}, "colours"},
        {"contrast", portrait, {1, 50, 16, 259}, "contrast"},
        {"contrast nan", portrait, {1, 50, 16, nan}, "contrast"},
        {"no picture", Image(), {1, 50, 16, 0}, "no pixels"},
        {"too wide", Image(1000, 1), {1, 50, 16, 0}, "too wide"},
    };
    for (const Case& c : cases) {
        const std::string reason = PatternMaker::Check(c.picture, c.settings);
        // An accepted case must give exactly an empty message. It needs its own branch, because
        // searching for an empty string succeeds in any message and would hide a refusal.
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "") << c.what;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        }
    }
}

TEST_F(PatternMakerTest, WritesTheFourFilesOfA50By88Pattern) {
    Image picture(1080, 1920);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Scaling by 255 / 1079 and 255 / 1919 makes red and green run from 0 to 255 across
            // the picture. That is far more colours than the 16 allowed, so the quantizer has real
            // work to do.
            picture.At(x, y) = {static_cast<std::uint8_t>(x * 255 / 1079), static_cast<std::uint8_t>(y * 255 / 1919),
                                90, 255};
        }
    }
    const auto made = Make(picture, {7, 50, 16, 0});
    ASSERT_TRUE(made);
    EXPECT_EQ(*made->Meta, PixelArtCore::PatternMeta(7, 50, 88));
    EXPECT_EQ(ReadText(PathOf(7, "Meta.json")), R"({"PatternId":7,"Width":50,"Height":88})");
    EXPECT_EQ(ReadText(PathOf(7, "Progress.json")), made->Progress->ToJson());
    // The 50 * 88 cells all start at -1, the mark of an unstitched cell.
    EXPECT_EQ(made->Progress->Pixels, std::vector<std::int32_t>(50 * 88, -1));
    EXPECT_EQ(made->Progress->Percents, 0);
    EXPECT_EQ(ReadText(PathOf(7, "Data.json")), made->Data->ToJson());
    EXPECT_EQ(made->Data->Width, 50);
    EXPECT_EQ(made->Data->Height, 88);
    EXPECT_LE(made->Data->Palette.size(), 16u);
    // Every cell has a colour: the quantized image is fully opaque.
    for (std::int32_t id : made->Data->Pixels) ASSERT_GE(id, 0);

    // With contrast 0 the preview holds exactly the pattern's colours.
    const auto preview = Engine::ImageCodec::Load(PathOf(7, "PreviewQ.png"));
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->width, 50);
    ASSERT_EQ(preview->height, 88);
    // Preview pixels and pattern cells share one order, so index i means the same cell in both.
    for (std::size_t i = 0; i < preview->pixels.size(); ++i) {
        ASSERT_EQ(preview->pixels[i], made->Data->Palette[static_cast<std::size_t>(made->Data->Pixels[i])]) << i;
    }
    EXPECT_TRUE(PixelArtCore::PatternFolder::IsStarted(7));
}

TEST_F(PatternMakerTest, ContrastShapesOnlyThePreviewAndThePaletteFollowsFirstOccurrence) {
    // Bottom half blue, top half a colour with a 200 channel; the quantizer
    // lists the top colour first (lower cube), the pattern the bottom one.
    Image picture(40, 40);
    // Row 0 is the bottom, so y below 20 is the blue half and the first cell of the pattern is
    // blue.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) picture.At(x, y) = y < 20 ? Color32{0, 0, 255, 255} : Color32{200, 50, 128, 255};
    }
    const auto made = Make(picture, {12, 40, 16, 100});
    ASSERT_TRUE(made);
    const std::vector<Color32> palette = {{0, 0, 255, 255}, {200, 50, 128, 255}};
    EXPECT_EQ(made->Data->Palette, palette);
    // Cells are numbered from the bottom row up. Blue is met first and gets index 0, and the last
    // cell, in the top row, gets 1.
    EXPECT_EQ(made->Data->Pixels.front(), 0);
    EXPECT_EQ(made->Data->Pixels.back(), 1);

    const auto preview = Engine::ImageCodec::Load(PathOf(12, "PreviewQ.png"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->At(0, 39), (Color32{255, 0, 128, 255}));  // 200 -> 255, 50 -> 0, 128 stays
    EXPECT_EQ(preview->At(0, 0), (Color32{0, 0, 255, 255}));
}

TEST_F(PatternMakerTest, AFailedWriteLeavesThePatternNotStarted) {
    TestSupport::LogCapture log;
    // Fails one file per round. A missing file at whichever point of the chain must leave the
    // pattern not started, or a half-written folder would be taken for a playable one.
    for (const char* failing : {"Data.json", "Progress.json", "Meta.json"}) {
        // Returning false makes the write fail. Matching on the end of the target path lets the
        // other files through at every stage.
        FileUtil::SetWriteHook([failing](FileUtil::WriteStage, const std::string& target) {
            return !target.ends_with(failing);
        });
        const auto made = Finish([&](PatternMaker::SavedCallback done) {
            ASSERT_TRUE(PatternMaker::Make(Image(30, 30, {5, 6, 7, 255}), {3, 30, 8, 0}, std::move(done)));
        });
        EXPECT_FALSE(made) << failing;
        EXPECT_FALSE(PixelArtCore::PatternFolder::IsStarted(3)) << failing;
        EXPECT_TRUE(log.Contains("Cannot write")) << failing;
        // Without this the message from one round would satisfy the check in the next.
        log.Clear();
    }
    FileUtil::SetWriteHook({});
    // The same id succeeds once the hook is gone, so what the failed rounds left behind does not
    // block a new attempt.
    EXPECT_TRUE(Make(Image(30, 30, {5, 6, 7, 255}), {3, 30, 8, 0}));
    EXPECT_TRUE(PixelArtCore::PatternFolder::IsStarted(3));
}

TEST_F(PatternMakerTest, RefusedSettingsOrMismatchedColoursWriteNothing) {
    TestSupport::LogCapture log;
    std::string error;
    EXPECT_FALSE(PatternMaker::Make(Image(30, 30), {4, 5, 8, 0}, {}, &error));
    EXPECT_NE(error.find("size"), std::string::npos);

    const auto made = Finish([&](PatternMaker::SavedCallback done) {
        // Nine cells are needed and eight colours are given. Save has no error argument here, so
        // the refusal shows in the log and in the callback not being called.
        PatternMaker::Save(4, Image(3, 3), std::vector<Color32>(8), 3, 3, std::move(done));
    });
    EXPECT_FALSE(made);
    EXPECT_TRUE(log.Contains("do not fill a 3x3 grid"));
    // Not even the parent folder may appear, which shows that both refusals come before the first
    // write.
    EXPECT_FALSE(std::filesystem::exists(_dir.Path() + "/Patterns"));
}

}  // namespace
