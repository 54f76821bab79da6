/*
 * Exercises the JSON record files of a pattern folder against a real temporary directory: path
 * building, synchronous and asynchronous writes and loads, removal, and clearing a whole pattern.
 * The fixture binds the main-thread dispatcher and points the global data path at its own
 * directory, so relative names resolve there. Asynchronous tests have to pump the main thread
 * before they look at callback results. The parameterized tests use the global write hook to stop
 * a write part way, by refusing a stage or by killing a child process, and then require the old
 * record to be intact.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternFolder.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/core_patterns/support/MainThreadPump.h"
#include "tests/support/LogCapture.h"

using namespace PixelArtCore;
namespace fs = std::filesystem;

namespace {

// Returns an empty string when the file cannot be opened, so a comparison with expected text also
// fails for a missing file. Binary mode keeps the bytes unchanged.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bypasses FileUtil to plant empty, damaged or non-JSON files. The temporary stream closes at the
// end of the statement, so the text can be read back as soon as this returns.
void WriteRaw(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilTest : public ::testing::Test {
protected:
    // The dispatcher and the data path are global, so both are set again for each test, whatever
    // the previous one left behind.
    void SetUp() override {
        Engine::MainThreadDispatcher::BindToCurrentThread();
        FileUtil::SetPersistentDataPath(_dir.Path());
    }
    // Settling comes first so that background work finishes while the temporary directory still
    // exists; members are destroyed only after TearDown. The hook is global and would otherwise
    // stop writes in later tests.
    void TearDown() override {
        TestSupport::Settle();
        FileUtil::SetWriteHook(nullptr);
    }
    std::string Data() const { return _dir.Path(); }

    TestSupport::TempDir _dir;
    TestSupport::LogCapture _log;
};

TEST_F(FileUtilTest, RelativeAndAbsoluteDirectoriesNameTheSameFile) {
    const std::string expected = (fs::path(Data()) / "Patterns" / "7" / "Meta.json").string();
    // Trailing, doubled and "." separators must all collapse, and an absolute directory must not
    // get the data path put in front a second time.
    for (const std::string& directory : {std::string("Patterns/7"), std::string("Patterns/7/"), Data() + "/Patterns/7/",
                                         Data() + "/Patterns/7", Data() + "//Patterns/./7/"}) {
        EXPECT_EQ(FileUtil::GetFullPath(directory, "Meta", ".json"), expected) << directory;
    }
    EXPECT_EQ(FileUtil::GetDirectoryPath("Patterns/7"), (fs::path(Data()) / "Patterns" / "7").string());
    EXPECT_EQ(FileUtil::GetDirectoryPath(Data() + "/Patterns/7/"), FileUtil::GetDirectoryPath("Patterns/7"));
}

TEST_F(FileUtilTest, PersistentFolderIsSettableAndDefaultsFromTheEnvironment) {
    EXPECT_EQ(FileUtil::PersistentDataPath(), Data());
    ::setenv("QUILTORA_DATA_DIR", "/srv/quiltora-data", 1);
    // An empty path drops the explicit setting and returns to the default. The environment
    // variable is changed before each reset, so the test holds whether it is read at the reset or
    // at the query.
    FileUtil::SetPersistentDataPath("");
    EXPECT_EQ(FileUtil::PersistentDataPath(), "/srv/quiltora-data");
    ::unsetenv("QUILTORA_DATA_DIR");
    FileUtil::SetPersistentDataPath("");
    EXPECT_TRUE(FileUtil::PersistentDataPath().ends_with("quiltora")) << FileUtil::PersistentDataPath();
}

TEST_F(FileUtilTest, WriteCreatesTheFolderAndLoadReadsTheRecordBack) {
    ProgressData progress(3, 2);
    progress.Pixels[1] = 4;
    progress.Percents = 16;
    ASSERT_TRUE(FileUtil::WriteFile(progress, "Patterns/7", "Progress"));
    const std::string path = Data() + "/Patterns/7/Progress.json";
    // Comparing the exact text pins the key names, their order and the -1 in untouched cells: 3 x
    // 2 gives six entries, with only index 1 set.
    EXPECT_EQ(ReadAll(path), R"({"Pixels":[-1,4,-1,-1,-1,-1],"Width":3,"Height":2,"Percents":16})");

    auto loaded = FileUtil::LoadFile<ProgressData>(Data() + "/Patterns/7/", "Progress");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, progress);

    // A second write replaces the file whole and leaves nothing beside it.
    ASSERT_TRUE(FileUtil::WriteFile(ProgressData(1, 1), "Patterns/7", "Progress"));
    // The new text is shorter than the old, so a leftover tail of the first record would show
    // here.
    EXPECT_EQ(ReadAll(path), R"({"Pixels":[-1],"Width":1,"Height":1,"Percents":0})");
    // A single directory entry means that no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(Data() + "/Patterns/7"), fs::directory_iterator()), 1);
}

TEST_F(FileUtilTest, LoadGivesNothingForMissingEmptyOrDamagedFiles) {
    EXPECT_FALSE(FileUtil::LoadFile<PatternMeta>("Patterns/1", "Meta"));
    WriteRaw(Data() + "/Patterns/1/Meta.json", "");
    EXPECT_FALSE(FileUtil::LoadFile<PatternMeta>("Patterns/1", "Meta"));
    // Checked before the damaged file is loaded: missing and empty files are silent, while broken
    // JSON must be logged with its file name.
    EXPECT_TRUE(_log.Lines().empty());
    WriteRaw(Data() + "/Patterns/1/Meta.json", "{\"PatternId\":1,");
    EXPECT_FALSE(FileUtil::LoadFile<PatternMeta>("Patterns/1", "Meta"));
    EXPECT_TRUE(_log.Contains("Meta.json"));
}

TEST_F(FileUtilTest, AsyncWriteCallsBackOnceOnTheMainThreadAfterTheFileIsWritten) {
    int calls = 0;
    bool onMain = false;
    bool writtenFirst = false;
    const std::string path = Data() + "/Patterns/3/Meta.json";
    FileUtil::WriteFileAsync(PatternMeta(3, 4, 5), "Patterns/3", "Meta", [&] {
        ++calls;
        onMain = Engine::MainThreadDispatcher::IsMainThread();
        // The file is read inside the callback, because reading it after the pump could not show
        // which came first.
        writtenFirst = ReadAll(path) == R"({"PatternId":3,"Width":4,"Height":5})";
    });
    // The folder exists as soon as the call returns.
    EXPECT_TRUE(fs::is_directory(Data() + "/Patterns/3"));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return calls > 0; }));
    // The pump stops at the first call, so settling afterwards gives a wrong second call the
    // chance to show up in the count.
    TestSupport::Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(writtenFirst);

    // Without a callback the write still happens.
    FileUtil::WriteFileAsync(PatternMeta(3, 9, 9), "Patterns/3", "Meta");
    TestSupport::Settle();
    EXPECT_EQ(FileUtil::LoadFile<PatternMeta>("Patterns/3", "Meta")->Width, 9);
}

TEST_F(FileUtilTest, AsyncLoadCallsBackWithTheRecordOrNothing) {
    PatternData data({0, -1}, {{255, 0, 0, 255}}, 2, 1);
    ASSERT_TRUE(FileUtil::WriteFile(data, "Patterns/4", "Data"));
    WriteRaw(Data() + "/Patterns/4/Meta.json", "");

    struct Result {
        int calls = 0;
        std::shared_ptr<PatternData> record;
    };
    // Separate results show which request answered, how often, and with what; a null record alone
    // could also mean that no callback came.
    Result found, missing, empty;
    FileUtil::LoadTextAsync<PatternData>("Patterns/4", "Data", [&](std::shared_ptr<PatternData> r) {
        ++found.calls;
        found.record = r;
    });
    // A missing file answers at once, before any frame.
    FileUtil::LoadTextAsync<PatternData>("Patterns/4", "Progress", [&](std::shared_ptr<PatternData> r) {
        ++missing.calls;
        missing.record = r;
    });
    // Must stay ahead of the pump, or it would no longer prove that the answer came within the
    // call itself.
    EXPECT_EQ(missing.calls, 1);
    FileUtil::LoadTextAsync<PatternData>("Patterns/4", "Meta", [&](std::shared_ptr<PatternData> r) {
        ++empty.calls;
        empty.record = r;
    });
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return found.calls > 0 && empty.calls > 0; }));
    TestSupport::Settle();
    EXPECT_EQ(found.calls, 1);
    ASSERT_TRUE(found.record);
    EXPECT_EQ(*found.record, data);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.record);
    // An empty file still calls back once, with a null record, so a caller waiting for the answer
    // is not left hanging.
    EXPECT_EQ(empty.calls, 1);
    EXPECT_FALSE(empty.record);
}

TEST_F(FileUtilTest, RemoveDeletesOnlyAnExistingRecordFile) {
    // No folder, no file: nothing happens and nothing is logged.
    FileUtil::RemoveFile("Patterns/404", "Meta");
    FileUtil::RemoveFile(Data() + "/Nowhere/At/All", "Meta");
    EXPECT_FALSE(fs::exists(Data() + "/Patterns/404"));
    ASSERT_TRUE(FileUtil::WriteFile(PatternMeta(5, 1, 1), "Patterns/5", "Meta"));
    // Data was never written here, so this removal has to pass silently even though the folder
    // exists and holds another record.
    FileUtil::RemoveFile("Patterns/5", "Data");
    FileUtil::RemoveFile("Patterns/5", "Meta");
    EXPECT_FALSE(fs::exists(Data() + "/Patterns/5/Meta.json"));
    EXPECT_TRUE(fs::is_directory(Data() + "/Patterns/5"));
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(FileUtilTest, ClearingAPatternKeepsItsPicturesAndFolder) {
    const int id = 12;
    ASSERT_TRUE(FileUtil::WriteFile(PatternMeta(id, 2, 1), PatternFolder::Directory(id), "Meta"));
    ASSERT_TRUE(FileUtil::WriteFile(PatternData({0, 0}, {{1, 2, 3, 255}}, 2, 1), "Patterns/12", "Data"));
    ASSERT_TRUE(FileUtil::WriteFile(ProgressData(2, 1), "Patterns/12", "Progress"));
    WriteRaw(PatternFolder::PreviewPath(id), "png");
    WriteRaw(PatternFolder::SourcePicturePath(id), "jpg");
    WriteRaw(PatternFolder::CompletePath(id), "done");
    // Taken while the records exist, to contrast with the check after Clear: the folder and two
    // pictures that remain must not count as started.
    EXPECT_TRUE(PatternFolder::IsStarted(id));

    PatternFolder::Clear(id);

    struct Case {
        const char* file;
        bool stays;
    };
    // The three JSON records and the preview go; the source picture and the completed picture
    // stay.
    const Case cases[] = {{"Meta.json", false},    {"Data.json", false}, {"Progress.json", false},
                          {"PreviewQ.png", false}, {"12.jpg", true},     {"Complete.jpg", true}};
    for (const auto& c : cases) EXPECT_EQ(fs::exists(Data() + "/Patterns/12/" + c.file), c.stays) << c.file;
    EXPECT_FALSE(PatternFolder::IsStarted(id));
    PatternFolder::Clear(id);  // clearing again is harmless
    PatternFolder::Clear(999);
    EXPECT_TRUE(_log.Lines().empty());
}

// A write stopped at any stage before its rename (a crash) leaves the old record whole.
class InterruptedWriteTest : public FileUtilTest, public ::testing::WithParamInterface<FileUtil::WriteStage> {};

TEST_P(InterruptedWriteTest, StoppedWriteLeavesTheOldProgressWhole) {
    ProgressData before(4, 4);
    before.Pixels[0] = 1;
    ASSERT_TRUE(FileUtil::WriteFile(before, "Patterns/9", "Progress"));
    const std::string path = Data() + "/Patterns/9/Progress.json";
    const std::string oldText = ReadAll(path);

    FileUtil::WriteStage stopAt = GetParam();
    // Returning false from the hook abandons the write at that stage, and WriteFile then reports
    // failure. The other stages return true and go on.
    FileUtil::SetWriteHook([stopAt](FileUtil::WriteStage stage, const std::string&) { return stage != stopAt; });
    ProgressData after(4, 4);
    after.Pixels.assign(16, 2);
    after.Percents = 100;
    EXPECT_FALSE(FileUtil::WriteFile(after, "Patterns/9", "Progress"));
    // The raw text is compared as well as the parsed record, since a changed file could still
    // parse to an equal record.
    EXPECT_EQ(ReadAll(path), oldText);
    EXPECT_EQ(*FileUtil::LoadFile<ProgressData>("Patterns/9", "Progress"), before);

    // The leftover of the stopped write does not disturb the next one.
    FileUtil::SetWriteHook(nullptr);
    ASSERT_TRUE(FileUtil::WriteFile(after, "Patterns/9", "Progress"));
    EXPECT_EQ(*FileUtil::LoadFile<ProgressData>("Patterns/9", "Progress"), after);
}

TEST_P(InterruptedWriteTest, ProcessKilledMidWriteLeavesTheOldProgressWhole) {
    ProgressData before(8, 8);
    ASSERT_TRUE(FileUtil::WriteFile(before, "Patterns/10", "Progress"));
    const std::string path = Data() + "/Patterns/10/Progress.json";
    const std::string oldText = ReadAll(path);

    // The child process dies inside the write, at the chosen stage.
    FileUtil::WriteStage stopAt = GetParam();
    // The child inherits the data path and writes to the same directory. Only the calling thread
    // survives a fork, so the child uses the synchronous write.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, so the parent's hook stays unset. _Exit runs no
        // destructors, so the child cannot clean up the fixture's directory or carry on with the
        // test run.
        FileUtil::SetWriteHook([stopAt](FileUtil::WriteStage stage, const std::string&) {
            if (stage == stopAt) std::_Exit(3);
            return true;
        });
        ProgressData after(8, 8);
        after.Pixels.assign(64, 0);
        FileUtil::WriteFile(after, "Patterns/10", "Progress");
        // Code 0 means that the chosen stage was never reached, which the parent's check for 3
        // turns into a failure.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child exited by itself and was not ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadAll(path), oldText);
    EXPECT_EQ(*FileUtil::LoadFile<ProgressData>("Patterns/10", "Progress"), before);
}

// Runs both tests at both stages, four in all. The generator gives readable names, which must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stages, InterruptedWriteTest,
                         ::testing::Values(FileUtil::WriteStage::HalfWritten, FileUtil::WriteStage::BeforeRename),
                         [](const auto& info) {
                             return info.param == FileUtil::WriteStage::HalfWritten ? "HalfWritten" : "BeforeRename";
                         });

TEST_F(FileUtilTest, AFailedWriteIsLoggedAndNeverCallsBack) {
    // A file where the folder should be makes the folder impossible.
    WriteRaw(Data() + "/Patterns/blocked", "x");
    EXPECT_FALSE(FileUtil::WriteFile(PatternMeta(1, 1, 1), "Patterns/blocked/1", "Meta"));
    int calls = 0;
    FileUtil::WriteFileAsync(PatternMeta(1, 1, 1), "Patterns/blocked/1", "Meta", [&] { ++calls; });
    TestSupport::Settle();
    // The callback signals success only, so a caller must not wait on it to learn of a failure.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(_log.Contains("Patterns/blocked"));
}

}  // namespace
