/*
 * Checks how saves of a progress record travel from the caller to disk and back. Saves go to a
 * writer that works on the shared task pool, so holding the workers lets several pile up before
 * the first is written. Flush waits for the writing, while results only arrive once the main
 * thread dispatcher is drained; a test therefore flushes, then drains, then reads its callbacks.
 * Files land in a temporary folder and are read back from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/controller/ProgressWriter.h"
#include "core/patterns/FileUtil.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tests/core_controller/ControllerHarness.h"
#include "tests/support/LogCapture.h"

namespace {

using PixelArtCore::FileUtil;
using PixelArtCore::ProgressData;
using PixelArtCore::Controllers::ProgressWriter;

// The record is one row high, as wide as the list: {2, 2, -1} makes a 3 x 1 record.
ProgressData Record(std::vector<std::int32_t> cells) {
    ProgressData progress(static_cast<std::int32_t>(cells.size()), 1);
    progress.Pixels = std::move(cells);
    return progress;
}

// A file that can't be loaded gives an empty list, so a comparison with real cells fails instead
// of dereferencing nothing.
std::vector<std::int32_t> Stored(const std::string& folder) {
    auto stored = FileUtil::LoadFile<ProgressData>(folder, "Progress");
    return stored ? stored->Pixels : std::vector<std::int32_t>{};
}

class ProgressWriterTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::MainThreadDispatcher::BindToCurrentThread(); }
    // Work still in the pool may post callbacks, so the pool is emptied before the dispatcher; the
    // other way round they would leak into the next test.
    void TearDown() override {
        Engine::TaskPool::Shared().WaitIdle();
        Engine::MainThreadDispatcher::Drain();
    }
    std::string Folder(const char* name) const { return _dir.Path() + "/Patterns/" + name; }
    std::string PathIn(const char* name) const { return Folder(name) + "/Progress.json"; }

    TestSupport::TempDir _dir;
};

TEST_F(ProgressWriterTest, ABurstOfSavesWritesTheNewestOnceAndEveryCallbackRuns) {
    ProgressWriter writer;
    std::vector<bool> written;
    {
        // The writer cannot start until the workers are free: the three saves queue up.
        ControllerTesting::WorkerHold workers;
        // Queues {0, 0, -1}, {1, 1, -1} and {2, 2, -1} for one path; only the last should reach
        // the file.
        for (std::int32_t v = 0; v < 3; ++v)
            writer.Save(Record({v, v, -1}), PathIn("1"), [&written](bool ok) { written.push_back(ok); });
        EXPECT_TRUE(writer.Busy());
        EXPECT_FALSE(std::filesystem::exists(PathIn("1")));
    }
    writer.Flush();
    EXPECT_FALSE(writer.Busy());
    EXPECT_EQ(writer.Writes(), 1);
    EXPECT_EQ(Stored(Folder("1")), (std::vector<std::int32_t>{2, 2, -1}));
    // The callbacks come back through the main thread, after the write.
    EXPECT_TRUE(written.empty());
    Engine::MainThreadDispatcher::Drain();
    EXPECT_EQ(written, (std::vector<bool>{true, true, true}));
}

TEST_F(ProgressWriterTest, TheSnapshotIsTakenAtTheSaveAndOtherFilesAreNotMerged) {
    ProgressWriter writer;
    ProgressData record = Record({1, -1});
    {
        ControllerTesting::WorkerHold workers;
        writer.Save(record, PathIn("1"));
        record.Pixels = {1, 1};  // the game goes on changing its record
        writer.Save(Record({7}), PathIn("2"));
        writer.Save(record, PathIn("1"));  // after another file's save: written after it, in order
    }
    writer.Flush();
    // The save to "2" sits between the two saves to "1", so nothing merges: {1, -1}, {7} and {1,
    // 1} are three writes.
    EXPECT_EQ(writer.Writes(), 3);
    EXPECT_EQ(Stored(Folder("1")), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(Stored(Folder("2")), (std::vector<std::int32_t>{7}));
}

TEST_F(ProgressWriterTest, AFailedWriteReportsFalseAndLeavesTheOldFile) {
    ProgressWriter writer;
    writer.Save(Record({3}), PathIn("1"));
    writer.Flush();
    ASSERT_EQ(Stored(Folder("1")), (std::vector<std::int32_t>{3}));
    // The write stops half-way, as a crash would: the old record stays whole.
    FileUtil::SetWriteHook(
        [](FileUtil::WriteStage stage, const std::string&) { return stage != FileUtil::WriteStage::BeforeRename; });
    std::vector<bool> written;
    TestSupport::LogCapture log;
    writer.Save(Record({4}), PathIn("1"), [&written](bool ok) { written.push_back(ok); });
    writer.Flush();
    // The hook is global and the write runs on a worker, so it is cleared only after Flush;
    // clearing it earlier could let the write succeed.
    FileUtil::SetWriteHook(nullptr);
    Engine::MainThreadDispatcher::Drain();
    EXPECT_EQ(written, (std::vector<bool>{false}));
    // Only the first save counts; the failed one adds nothing.
    EXPECT_EQ(writer.Writes(), 1);
    EXPECT_EQ(Stored(Folder("1")), (std::vector<std::int32_t>{3}));
}

}  // namespace
