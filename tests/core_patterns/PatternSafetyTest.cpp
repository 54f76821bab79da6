// Pattern folders under damage and crashes: unreadable records are kept, not
// overwritten; records that disagree are refused; a replacement is whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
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

// A file that is missing or cannot be opened reads as an empty string here, so a comparison with
// non-empty text also fails when the file is gone.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes straight to the final path, without FileUtil, so no write hook runs and the exact bytes
// land on disk. An existing file is truncated first, and missing parent folders are created.
void WriteRaw(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Names in `folder` that start with `prefix`.
std::vector<std::string> Starting(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    // The error code makes a missing folder give an empty list instead of an exception, so a check
    // for leftovers also works where no folder was ever made.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) found.push_back(name);
    }
    return found;
}

// Cells take the colour ids in turn: Pattern(3, 2, 2) holds 0, 1, 0, 1, 0, 1 over two colours.
// `colours` must be above 0 when there are cells, since it is the divisor. The red channel is i *
// 40, which stays distinct up to seven colours and wraps after that.
PatternData Pattern(int w, int h, int colours) {
    std::vector<Engine::Color32> palette;
    for (int i = 0; i < colours; ++i) palette.push_back({static_cast<std::uint8_t>(i * 40), 90, 200, 255});
    std::vector<std::int32_t> cells(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::int32_t>(i % colours);
    return PatternData(std::move(cells), std::move(palette), w, h);
}

// Each test gets its own temporary data folder and log capture. The data path, the write hook and
// the dispatcher's thread are settings outside the fixture, so SetUp and TearDown have to set and
// clear them around each test.
class PatternSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::MainThreadDispatcher::BindToCurrentThread();
        FileUtil::SetPersistentDataPath(_dir.Path());
    }
    void TearDown() override {
        // Settling comes first, while the hook and the data path still stand, so that work still
        // queued does not run against settings that are already cleared.
        TestSupport::Settle();
        FileUtil::SetWriteHook(nullptr);
        FileUtil::SetPersistentDataPath("");
    }
    std::string Folder(int id) const { return _dir.Path() + "/Patterns/" + std::to_string(id); }

    TestSupport::TempDir _dir;
    TestSupport::LogCapture _log;
};

// ---- 1. unreadable records are kept aside, never overwritten ----

TEST_F(PatternSafetyTest, AnUnreadableRecordIsKeptAsideBeforeTheNextWriteWhicheverWayItIsLoaded) {
    ProgressData stitched(20, 20);
    // 264 of the 400 cells are stitched. In the compact text the zeros take 528 characters after
    // an 11-character opening, and the whole is 984 long, so the half cut at 492 falls among the
    // stitched cells and leaves the array unclosed.
    for (int i = 0; i < 264; ++i) stitched.Pixels[static_cast<std::size_t>(i)] = 0;
    const std::string progressText = stitched.ToJson();
    struct Case {
        const char* file;
        std::string text;
        bool async;
    };
    // The rows cover text that ends too early, a well-formed record with a colour channel of 300,
    // and valid JSON that is not an object. The same cut progress is loaded both ways because the
    // synchronous and asynchronous loads must both keep the file.
    const Case cases[] = {
        {"Progress", progressText.substr(0, progressText.size() / 2), false},  // cut in half
        {"Progress", progressText.substr(0, progressText.size() / 2), true},
        {"Meta", "{\"PatternId\":4,\"Wid", false},
        {"Data", R"({"Palette":[{"r":300,"g":0,"b":0,"a":255}],"Width":1,"Height":1,"Pixels":[0]})", true},
        {"Progress", "[1,2,3]", false},  // JSON, but no record
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.async ? " async" : " sync"));
        // A new id for each row gives it an empty folder, so the count of kept files below cannot
        // include one from an earlier row.
        const std::string folder = Folder(++id);
        const std::string path = folder + "/" + c.file + ".json";
        WriteRaw(path, c.text);
        bool loaded = false;
        // Both ways of loading end here. A synchronous load sets `loaded` before the pump starts,
        // so PumpUntil finds its condition already true; an asynchronous one sets it from its
        // callback while the pump runs.
        auto check = [&](bool gotRecord) {
            EXPECT_FALSE(gotRecord);
            loaded = true;
        };
        const std::string directory = "Patterns/" + std::to_string(id);
        // Only the Progress rows choose by `async`. Meta is loaded synchronously and Data
        // asynchronously whatever the flag says, so a new row for those two needs a branch here as
        // well.
        if (std::string(c.file) == "Progress") {
            if (c.async)
                FileUtil::LoadTextAsync<ProgressData>(directory, c.file, [&](auto r) { check(r != nullptr); });
            else
                check(FileUtil::LoadFile<ProgressData>(directory, c.file) != nullptr);
        } else if (std::string(c.file) == "Meta") {
            check(FileUtil::LoadFile<PatternMeta>(directory, c.file) != nullptr);
        } else {
            FileUtil::LoadTextAsync<PatternData>(directory, c.file, [&](auto r) { check(r != nullptr); });
        }
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return loaded; }));

        const auto kept = Starting(folder, std::string(c.file) + ".json.damaged-");
        // Exactly one copy: none would mean the load left the bad record where the next save
        // replaces it, and two would mean the load kept it twice.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadAll(folder + "/" + kept[0]), c.text);
        EXPECT_TRUE(_log.Contains("aside as " + folder + "/" + kept[0])) << "the log says where";
        // The next save writes a new record and the old one stays as it was.
        ASSERT_TRUE(FileUtil::WriteFile(ProgressData(2, 2), directory, c.file));
        // The save above puts a small progress record under the case's name, whichever type that
        // name stands for. Its content does not matter, only that a write to the original path
        // leaves the kept copy byte for byte as it was.
        EXPECT_EQ(ReadAll(folder + "/" + kept[0]), c.text);
        // Emptied so that the next row's message has to come from its own load.
        _log.Clear();
    }
}

// KeepAside moves the file and returns its new path, or an empty string when there was nothing to
// move. The second call meets the same source name again, so the new name needs a part that
// differs between calls; otherwise the second move would land on the first copy.
TEST_F(PatternSafetyTest, KeepingAsideTwiceKeepsBothAndAMissingFileIsLeftAlone) {
    const std::string path = Folder(3) + "/Progress.json";
    EXPECT_EQ(FileUtil::KeepAside(path, "gone"), "");
    WriteRaw(path, "first");
    const std::string first = FileUtil::KeepAside(path, "test");
    WriteRaw(path, "second");
    const std::string second = FileUtil::KeepAside(path, "test");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadAll(first), "first");
    EXPECT_EQ(ReadAll(second), "second");
    // The original name must be free afterwards: the record is moved, not copied.
    EXPECT_FALSE(fs::exists(path));
}

// ---- 3. records that disagree ----

TEST(PatternCheckTest, OpeningRefusesRecordsThatDisagreeWithOneMessage) {
    struct Case {
        const char* what;
        PatternMeta meta;
        PatternData data;
        const char* reason;  // empty: the pattern opens
    };
    // The unchanged cells are 0, 1, 0, 1, 0, 1 with two colours, so valid ids are 0 and 1. Setting
    // cell 4 to 2 is the smallest id past the palette.
    PatternData stray = Pattern(3, 2, 2);
    stray.Pixels[4] = 2;
    PatternData negative = Pattern(3, 2, 2);
    // -1 marks an empty cell and is allowed, so -2 is the first value below the valid range.
    negative.Pixels[1] = -2;
    PatternData empty = Pattern(3, 2, 2);
    empty.Palette.clear();
    PatternData blank = Pattern(3, 2, 2);
    // The palette stays at two colours that no cell uses. Unused colours are no reason to refuse a
    // pattern.
    blank.Pixels.assign(6, -1);
    PatternData shortCells = Pattern(3, 2, 2);
    shortCells.Pixels.pop_back();
    // Meta values are id, width and height. Two pairs of rows mark the limits: an empty palette is
    // refused with six coloured cells but accepted when all six are -1, and two records that agree
    // on 0 x 0 are still refused.
    const Case cases[] = {
        {"whole", {7, 3, 2}, Pattern(3, 2, 2), ""},
        {"empty cells only", {7, 3, 2}, blank, ""},
        {"sizes differ", {7, 200, 200}, Pattern(40, 40, 3), "Meta.json says 200 x 200 cells, Data.json 40 x 40"},
        {"id past the palette", {7, 3, 2}, stray, "cell 4 of Data.json has colour 2, past its 2 colours"},
        {"id below -1", {7, 3, 2}, negative, "cell 1 of Data.json has colour -2"},
        {"no colours", {7, 3, 2}, empty, "Data.json has no colours for its 6 coloured cells"},
        {"nothing to stitch, no colours", {7, 3, 2}, PatternData(std::vector<std::int32_t>(6, -1), {}, 3, 2), ""},
        {"cells missing", {7, 3, 2}, shortCells, "holds 5 cells for a 3 x 2 grid"},
        {"no size", {7, 0, 0}, PatternData({}, {{1, 2, 3, 255}}, 0, 0), "Meta.json says 0 x 0 cells"},
    };
    for (const Case& c : cases) {
        const std::string message = PatternCheck::Check(&c.meta, &c.data);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(message, "") << c.what;
            continue;
        }
        EXPECT_TRUE(message.starts_with("damaged pattern 7: ")) << c.what << ": " << message;
        // The reason is searched for as a part of the message, so wording around it may change,
        // but the numbers in it, such as cell 4 and colour 2, must be right.
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
    const PatternMeta meta(7, 3, 2);
    EXPECT_EQ(PatternCheck::Check(&meta, nullptr), "damaged pattern 7: Data.json is missing or cannot be read");
    // Without a meta record there is no id to name, so only the start of the message is fixed.
    EXPECT_TRUE(PatternCheck::Check(nullptr, nullptr).starts_with("damaged pattern"));
}

// FitProgress gets the loaded record and the pattern it should fit. A misfit has its file moved
// aside and a blank progress of the pattern's size returned, so the pattern still opens and the
// old stitches stay on disk.
TEST_F(PatternSafetyTest, AProgressThatDoesNotFitIsKeptAsideAndThePatternOpensFresh) {
    const PatternData data = Pattern(3, 2, 2);
    const std::string path = Folder(8) + "/Progress.json";
    struct Case {
        const char* what;
        ProgressData progress;
    };
    ProgressData wrongLength(3, 2);
    // Four cells under a header that says 3 x 2, which needs six. The size fields match the
    // pattern, so only the length of the array gives this one away.
    wrongLength.Pixels.resize(4, 0);
    // This record agrees with itself, 1600 cells for 40 x 40, and is wrong only beside the 3 x 2
    // pattern.
    ProgressData otherSize(40, 40);
    otherSize.Pixels[0] = 1;
    ProgressData cut(3, 2);
    cut.Pixels.clear();  // what a record cut before its cells reads as
    const Case cases[] = {{"wrong length", wrongLength}, {"other size", otherSize}, {"no cells", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file and the record passed in hold the same progress, as after a real load, so the
        // kept file can be compared with the record's own text.
        WriteRaw(path, c.progress.ToJson());
        auto fitted = PatternFolder::FitProgress(8, data, std::make_shared<ProgressData>(c.progress));
        ASSERT_TRUE(fitted);
        EXPECT_EQ(*fitted, ProgressData(3, 2));
        EXPECT_FALSE(fs::exists(path));
        const auto kept = Starting(Folder(8), "Progress.json.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadAll(Folder(8) + "/" + kept[0]), c.progress.ToJson());
        // Removed so that the next row again finds exactly one kept file in the shared folder.
        fs::remove(Folder(8) + "/" + kept[0]);
    }
    // A fitting progress is used as it is and its file left alone.
    ProgressData good(3, 2);
    good.Pixels = {0, 1, -1, 1, 5, 0};  // 5: a wrong stitch, cleared like any mistake
    WriteRaw(path, good.ToJson());
    auto given = std::make_shared<ProgressData>(good);
    // Compares pointers: the same object must come back, not an equal copy.
    EXPECT_EQ(PatternFolder::FitProgress(8, data, given), given);
    EXPECT_TRUE(fs::exists(path));
    // A null progress also gives a blank one, but here the file stays: FitProgress moves a file
    // only for a record it was given and found not to fit.
    EXPECT_EQ(*PatternFolder::FitProgress(8, data, nullptr), ProgressData(3, 2));
    EXPECT_TRUE(fs::exists(path));
}

// ---- 2. a pattern is replaced as a whole ----

std::vector<PatternFolder::File> Records(int id, int w, int h) {
    auto bytes = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
    // The preview is plain text that names the width, so "png of 30" and "png of 10" tell old from
    // new in a snapshot. The other three are real records of the given size.
    return {{"PreviewQ.png", bytes("png of " + std::to_string(w))},
            {"Data.json", bytes(Pattern(w, h, 3).ToJson())},
            {"Progress.json", bytes(ProgressData(w, h).ToJson())},
            {"Meta.json", bytes(PatternMeta(id, w, h).ToJson())}};
}

// Compares whole folders: MakeOld builds the starting pattern and stores its snapshot in `_old`,
// and ExpectOldOrNew later compares the folder with that or with a 10 x 10 replacement. A mix of
// old and new files fails either check.
class PatternReplaceTest : public PatternSafetyTest {
protected:
    // An old 30 x 30 pattern with a stitched cell, its source picture and its completion picture.
    void MakeOld(int id) {
        std::string error;
        ASSERT_TRUE(PatternFolder::Replace(id, Records(id, 30, 30), error)) << error;
        ProgressData progress(30, 30);
        // A stitched cell makes the old progress differ from the blank one that Records writes, so
        // a lost stitch shows up in the comparison.
        progress.Pixels[0] = 0;
        ASSERT_TRUE(FileUtil::WriteFile(progress, PatternFolder::Directory(id), "Progress"));
        WriteRaw(Folder(id) + "/" + std::to_string(id) + ".jpg", "source picture");
        WriteRaw(Folder(id) + "/Complete.jpg", "complete");
        // Taken last, so the two pictures belong to the state that a failed replacement must
        // preserve.
        _old = Snapshot(id);
    }
    std::map<std::string, std::string> Snapshot(int id) const {
        std::map<std::string, std::string> files;
        // Without an error code a missing folder throws and fails the test, which is wanted here:
        // the pattern's folder must exist at each snapshot.
        for (const auto& entry : fs::directory_iterator(Folder(id)))
            files[entry.path().filename().string()] = ReadAll(entry.path().string());
        return files;
    }
    // The folder holds the old pattern whole, or the new one whole beside the kept pictures.
    void ExpectOldOrNew(int id, bool expectNew) const {
        // A copy that is not const, because operator[] below adds an empty entry for a missing
        // name; that entry then fails its comparison.
        auto now = Snapshot(id);
        if (!expectNew) {
            EXPECT_EQ(now, _old);
            return;
        }
        EXPECT_EQ(now["Meta.json"], PatternMeta(id, 10, 10).ToJson());
        EXPECT_EQ(now["Data.json"], Pattern(10, 10, 3).ToJson());
        EXPECT_EQ(now["Progress.json"], ProgressData(10, 10).ToJson());
        EXPECT_EQ(now[std::to_string(id) + ".jpg"], "source picture");
        EXPECT_EQ(now["Complete.jpg"], "complete");
        // Four records and two pictures. The count also covers the preview, which is not compared
        // above, and rules out stray files in the folder.
        EXPECT_EQ(now.size(), 6u);
    }
    std::map<std::string, std::string> _old;
};

TEST_F(PatternReplaceTest, AReplacementStoppedAtAnyWriteLeavesTheOldPatternWhole) {
    MakeOld(5);
    int cases = 0;
    for (const char* file : {"PreviewQ.png", "Data.json", "Progress.json", "Meta.json"}) {
        for (auto stage : {FileUtil::WriteStage::HalfWritten, FileUtil::WriteStage::BeforeRename}) {
            SCOPED_TRACE(std::string(file) + (stage == FileUtil::WriteStage::HalfWritten ? " half" : " before rename"));
            // Returning false stops the write at that stage. The target is matched by its ending
            // because the new files are not written in the pattern's own folder.
            FileUtil::SetWriteHook([file, stage](FileUtil::WriteStage s, const std::string& target) {
                return !(s == stage && target.ends_with(file));
            });
            std::string error;
            EXPECT_FALSE(PatternFolder::Replace(5, Records(5, 10, 10), error));
            EXPECT_FALSE(error.empty());
            ExpectOldOrNew(5, false);
            // The new files are built in a sibling folder whose name starts with ".5."; a
            // replacement that fails must remove it itself.
            EXPECT_TRUE(Starting(_dir.Path() + "/Patterns", ".5.").empty());
            ++cases;
        }
    }
    // Four files at two stages; the count shows that no combination was skipped.
    EXPECT_EQ(cases, 8);
    FileUtil::SetWriteHook(nullptr);
    std::string error;
    // The same call as in the loop now succeeds, so the failures above came from the hook.
    ASSERT_TRUE(PatternFolder::Replace(5, Records(5, 10, 10), error)) << error;
    ExpectOldOrNew(5, true);
}

TEST_F(PatternReplaceTest, AWriterKilledOnTheWayLeavesTheOldPatternAndTheNextReplacementClearsItsLeftovers) {
    MakeOld(6);
    for (const char* file : {"Data.json", "Meta.json"}) {
        SCOPED_TRACE(file);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileUtil::SetWriteHook([file](FileUtil::WriteStage s, const std::string& target) {
                // SIGKILL cannot be caught, so the child gets no chance to clean up: the disk
                // stays as it was just before this rename, as after a crash.
                if (s == FileUtil::WriteStage::BeforeRename && target.ends_with(file)) ::raise(SIGKILL);
                return true;
            });
            std::string error;
            PatternFolder::Replace(6, Records(6, 10, 10), error);
            // Reached only if the hook never fired. _Exit runs no destructors or exit handlers, so
            // the child cannot delete the temporary folder it shares with the parent; the
            // WIFSIGNALED check then reports the normal exit.
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ExpectOldOrNew(6, false);
        // Unlike a refused write, a killed one leaves its folder behind. It must not disturb the
        // old pattern, and the next Replace has to clear it.
        EXPECT_EQ(Starting(_dir.Path() + "/Patterns", ".6.new-").size(), 1u) << "the dead writer's folder";
        std::string error;
        ASSERT_TRUE(PatternFolder::Replace(6, Records(6, 30, 30), error)) << error;
        EXPECT_TRUE(Starting(_dir.Path() + "/Patterns", ".6.").empty()) << "the dead writer's folder is gone";
        // The replacement just made wrote a blank progress, so the stitched cell from MakeOld is
        // gone and the second round needs a new reference.
        _old = Snapshot(6);
    }
    std::string error;
    ASSERT_TRUE(PatternFolder::Replace(6, Records(6, 10, 10), error)) << error;
    ExpectOldOrNew(6, true);
}

TEST_F(PatternReplaceTest, AnOldFolderMovedAsideByAKilledSwapComesBack) {
    MakeOld(9);
    // A swap in two renames that stopped after the first: the folder is away under a dead writer's name.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child exists only to supply a process id. Once it has been waited for, no running
    // process owns that id, so the folder name below reads as left by a dead writer.
    if (child == 0) std::_Exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string aside = _dir.Path() + "/Patterns/.9.old-" + std::to_string(child) + "-1";
    // From here no folder 9 exists. Replace has to find the one set aside, or the two pictures
    // would be lost, since Records does not supply them.
    fs::rename(Folder(9), aside);
    std::string error;
    ASSERT_TRUE(PatternFolder::Replace(9, Records(9, 10, 10), error)) << error;
    ExpectOldOrNew(9, true);  // the source and completion pictures were carried over from the old folder
    EXPECT_FALSE(fs::exists(aside));
}

}  // namespace
