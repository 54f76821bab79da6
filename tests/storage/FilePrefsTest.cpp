/*
 * Checks the behaviour of PlayerPrefsFile and FilePrefs on a single thread, from returned values
 * and log lines down to the bytes and names of the files. Tests store through _prefs, or plant a
 * file by hand with WriteFile, and then look from two sides: _prefs answers from its cache, while
 * an object from Restart has to read the disk. Many tests depend on that difference, because a
 * cached value can hide a missing or undecodable file. A separate test at the end covers
 * LinkedQueue.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/prefs/FilePrefs.h"
#include "storage/prefs/LinkedQueue.h"
#include "storage/prefs/PlayerPrefsFile.h"
#include "storage/records/SettingsData.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::FilePrefs;
using MetaEngine::StorageData::LinkedQueue;
using MetaEngine::StorageData::PlayerPrefsFile;
using StorageTest::Hex;
using StorageTest::ReadFile;
using StorageTest::WriteFile;
namespace fs = std::filesystem;

class FilePrefsTest : public ::testing::Test {
protected:
    // Repeats the naming rule of PlayerPrefsFile so that tests can plant and inspect files
    // directly: key "count" becomes prefs_count.bytes. The two must stay in step.
    std::string PathOf(const std::string& key) const { return _dir.Path() + "/prefs_" + key + ".bytes"; }
    // A new object on the same directory stands for a restart of the program: it shares the files
    // but not the cached values. The slash at the end is deliberate extra input; StorageDirectory
    // is expected to come back without it.
    std::unique_ptr<PlayerPrefsFile> Restart() const { return std::make_unique<PlayerPrefsFile>(_dir.Path() + "/"); }
    // Lists whatever is in the directory, folders and foreign files included. Sorted because
    // directory_iterator gives no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir.Path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::LogCapture _log;
    TestSupport::TempDir _dir;
    // Has to come after _dir, which Restart reads while the fixture is being built.
    std::unique_ptr<PlayerPrefsFile> _prefs = Restart();
};

TEST_F(FilePrefsTest, ValuesAreStoredOneFilePerKey) {
    _prefs->SetAsync("settings", std::make_shared<Game::SettingsData>(Game::SettingsData{true, true, false}));
    _prefs->SetAsync("import_items", std::vector<std::int32_t>{100000});
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs_import_items.bytes", "prefs_settings.bytes"}));
    EXPECT_EQ(ReadFile(PathOf("import_items")), Hex("10 01000000 06 A0860100"));

    auto fresh = Restart();
    auto settings = fresh->Get<std::shared_ptr<Game::SettingsData>>("settings", nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->MusicOn);
    EXPECT_FALSE(settings->VibrationOn);

    struct stat info {};
    ASSERT_EQ(::stat(PathOf("settings").c_str(), &info), 0);
    // st_mode also carries the file type, so the mask leaves just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // private to the player
}

TEST_F(FilePrefsTest, HasIsTrueRightAfterSetEvenWhenTheFileCannotBeWritten) {
    fs::create_directory(PathOf("blocked"));  // nothing can be renamed over a folder
    // The write fails because the folder sits at the very path this key maps to. The value must
    // still reach the cache, and the failure shows only in the log.
    _prefs->SetAsync("blocked", std::int32_t{5});
    EXPECT_TRUE(_prefs->Has("blocked"));
    EXPECT_EQ(_prefs->Get("blocked", 0), 5);
    EXPECT_TRUE(_log.Contains("[FilePrefs] cannot rename over " + PathOf("blocked")));
    // The failed write leaves nothing half-written beside it.
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs_blocked.bytes"}));
}

TEST_F(FilePrefsTest, MissingOrForeignFilesGiveTheDefault) {
    EXPECT_EQ(_prefs->Get("last_imported_id", -1), -1);
    EXPECT_FALSE(_prefs->Has("last_imported_id"));

    WriteFile(PathOf("last_imported_id"), BinaryJSON::Write(std::string("not a number")));
    // Read through a new object so that nothing remembered from the lookups above takes part.
    EXPECT_EQ(Restart()->Get("last_imported_id", -1), -1);
    EXPECT_TRUE(_log.Lines(Engine::LogLevel::Error).empty());  // a decoding failure is not logged
}

// Each case goes into the same file and is read by a new object, since a cached value would hide
// the file. Both target types are tried on each case.
TEST_F(FilePrefsTest, FailingReadsHandBackTheDefault) {
    const char* failing[] = {
        "",                                                    // empty file
        "0F 03000000 07000000 4D75",                           // truncated
        "05 40 9C",                                            // too large for the target below
        "12 01000000 0F 01000000 61 02 05",                    // key tag outside 1-14
        "12 02000000 0E 01000000 61 02 01 01000000 61 02 02",  // repeated key
        "FF",                                                  // no such tag
    };
    for (const char* hex : failing) {
        SCOPED_TRACE(hex);
        WriteFile(PathOf("k"), Hex(hex));
        auto prefs = Restart();
        EXPECT_EQ(prefs->Get<std::int16_t>("k", 77), 77);
        // The fallback map is recognised by its own key "default", so a partly decoded map would
        // not pass for it.
        EXPECT_EQ((prefs->Get<std::map<std::string, std::int32_t>>("k", {{"default", 1}}).count("default")), 1u);
        EXPECT_TRUE(prefs->Has("k"));  // the file is there, it just does not decode
    }
    EXPECT_TRUE(_log.Lines(Engine::LogLevel::Error).empty());
}

// The result tells whether there was anything to delete. An unknown key gives false and creates no
// file, and notes.txt shows that foreign files are left alone.
TEST_F(FilePrefsTest, DeleteRemovesOnlyWhatIsStored) {
    EXPECT_FALSE(_prefs->Delete("never"));
    EXPECT_TRUE(Files().empty());

    _prefs->SetAsync("auth_type", std::int32_t{1});
    WriteFile(_dir.Path() + "/notes.txt", Hex("00"));
    EXPECT_TRUE(_prefs->Delete("auth_type"));
    EXPECT_FALSE(_prefs->Has("auth_type"));
    EXPECT_EQ(_prefs->Get("auth_type", 9), 9);
    EXPECT_EQ(Files(), (std::vector<std::string>{"notes.txt"}));
    EXPECT_FALSE(Restart()->Has("auth_type"));
}

// A stored null and a missing value differ in the cache but not after decoding: the first Get
// returns nullptr, while the restarted object returns the fallback pointer itself, although Has
// still reports the key.
TEST_F(FilePrefsTest, NullIsStoredAsOneByte) {
    auto fallback = std::make_shared<Game::SettingsData>();
    _prefs->SetAsync("settings", std::shared_ptr<Game::SettingsData>());
    EXPECT_EQ(ReadFile(PathOf("settings")), Hex("11"));
    EXPECT_EQ(_prefs->Get("settings", fallback), nullptr);  // from the cache

    auto fresh = Restart();
    EXPECT_EQ(fresh->Get("settings", fallback), fallback);  // after a restart: the default
    EXPECT_TRUE(fresh->Has("settings"));
}

TEST_F(FilePrefsTest, LaterWritesWin) {
    _prefs->SetAsync("last_imported_id", std::int32_t{100000});
    _prefs->SetAsync("last_imported_id", std::int32_t{100001});
    EXPECT_EQ(ReadFile(PathOf("last_imported_id")), Hex("06 A1860100"));
    _prefs->SetAsync("last_imported_id", std::int32_t{3});
    // 100001 takes five bytes and 3 takes two, so writing over the old file without shortening it
    // would leave three bytes behind.
    EXPECT_EQ(ReadFile(PathOf("last_imported_id")), Hex("02 03"));  // replaced whole, nothing left of the longer one
}

// Pointers are compared here, not contents. Since the cache hands out the stored object itself, a
// caller that changes it also changes what later Gets return.
TEST_F(FilePrefsTest, ValuesAreReadFromDiskOnceAndHandedBackAsTheSameObject) {
    auto settings = std::make_shared<Game::SettingsData>();
    _prefs->SetAsync("settings", settings);
    EXPECT_EQ(_prefs->Get<std::shared_ptr<Game::SettingsData>>("settings", nullptr), settings);

    WriteFile(PathOf("count"), BinaryJSON::Write(std::int32_t{12}));
    auto fresh = Restart();
    EXPECT_EQ(fresh->Get("count", 0), 12);
    // Removed behind the store's back, so the next answer can only come from memory.
    fs::remove(PathOf("count"));
    EXPECT_EQ(fresh->Get("count", 0), 12);  // served from the cache
}

TEST_F(FilePrefsTest, AValueOfAnotherTypeIsLoggedAndGivesTheDefault) {
    _prefs->SetAsync("count", std::int32_t{12});
    // The type must match exactly while the value is cached, even though 12 would fit in 64 bits.
    // After a restart there are only bytes, and these decode to the wider type.
    EXPECT_EQ(_prefs->Get<std::int64_t>("count", -1), -1);
    EXPECT_TRUE(_log.Contains("holds int32, not int64"));
    EXPECT_EQ(Restart()->Get<std::int64_t>("count", -1), 12);  // decoded as asked after a restart
}

// There is no waiting before the results are compared, so on one thread each callback has to run
// before ReadObjectAsync returns.
TEST_F(FilePrefsTest, QueuedReadsCallBackWithTheValue) {
    FilePrefs file(PathOf("count"));
    std::vector<std::int32_t> got;
    file.ReadObjectAsync<std::int32_t>(-1, [&](std::int32_t v) { got.push_back(v); });  // no file
    WriteFile(PathOf("count"), BinaryJSON::Write(std::int32_t{5}));
    // Gives 5 although the first read found no file: a default handed out earlier must not be kept
    // as the value.
    file.ReadObjectAsync<std::int32_t>(-1, [&](std::int32_t v) { got.push_back(v); });  // from the file
    file.Write(std::int32_t{6});
    file.ReadObjectAsync<std::int32_t>(-1, [&](std::int32_t v) { got.push_back(v); });  // cached
    EXPECT_EQ(got, (std::vector<std::int32_t>{-1, 5, 6}));

    // A callback may use the same file again.
    FilePrefs other(PathOf("other"));
    // The callback writes and reads the file it was called for. That would get stuck if it ran
    // under a lock these calls need.
    other.ReadObjectAsync<std::int32_t>(0, [&](std::int32_t) {
        other.Write(std::int32_t{8});
        got.push_back(other.ReadObject<std::int32_t>(0));
    });
    EXPECT_EQ(got.back(), 8);
    EXPECT_EQ(ReadFile(PathOf("other")), Hex("02 08"));
}

// Bad keys are refused before anything is written, so the directory stays empty. A refused sub
// path leaves the current directory as it was.
TEST_F(FilePrefsTest, KeysAndSubPathsCannotLeaveTheDirectory) {
    _prefs->SetAsync("../escape", std::int32_t{1});
    _prefs->SetAsync("a/b", std::int32_t{1});
    EXPECT_FALSE(_prefs->Has("../escape"));
    EXPECT_TRUE(_log.Contains("cannot name a file"));
    _prefs->ChangeSubPath("../up");
    EXPECT_TRUE(_log.Contains("leaves the storage directory"));
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(_prefs->StorageDirectory(), _dir.Path());
}

TEST_F(FilePrefsTest, SubPathMovesTheStoreAndIsSharedByNewInstances) {
    _prefs->ChangeSubPath("profile");
    _prefs->SetAsync("count", std::int32_t{1});
    EXPECT_TRUE(fs::exists(_dir.Path() + "/profile/prefs_count.bytes"));
    EXPECT_EQ(Restart()->StorageDirectory(), _dir.Path() + "/profile");
    // New instances take over the current sub path, so it is set back here; otherwise the tests
    // that follow would start in "profile".
    _prefs->ChangeSubPath("");
    // The key was stored under "profile", so its cached value must not show up in the base
    // directory.
    EXPECT_FALSE(_prefs->Has("count"));
    EXPECT_EQ(Restart()->StorageDirectory(), _dir.Path());
}

// Covers the three places a preference can be: "a" in cache and file, "b" in a file this object
// has never read, and "blocked" in memory alone. other.bytes lacks the prefix and has to stay.
TEST_F(FilePrefsTest, ClearDeletesThePreferencesOfTheDirectoryOnly) {
    _prefs->SetAsync("a", std::int32_t{1});
    WriteFile(PathOf("b"), BinaryJSON::Write(std::int32_t{2}));
    WriteFile(_dir.Path() + "/other.bytes", Hex("02 01"));
    fs::create_directory(PathOf("blocked"));
    _prefs->SetAsync("blocked", std::int32_t{3});  // in memory only: its write failed

    _prefs->Clear();
    EXPECT_FALSE(_prefs->Has("a"));
    EXPECT_FALSE(_prefs->Has("b"));
    EXPECT_EQ(_prefs->Get("blocked", 0), 0);
    EXPECT_TRUE(fs::exists(_dir.Path() + "/other.bytes"));
}

TEST(LinkedQueueTest, FirstInFirstOutWithRemovalFromTheMiddle) {
    LinkedQueue<int> queue;
    EXPECT_THROW(queue.Dequeue(), std::logic_error);
    // EXPECT_THROW checks the type but not the text, so the message needs a try block.
    try {
        queue.Peek();
        ADD_FAILURE() << "Peek on an empty queue did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "queue is empty");
    }
    for (int i = 1; i <= 5; ++i) queue.Enqueue(i);
    // From 1 2 3 4 5, removing the value 3 and then position 0 leaves 2 4 5. Valid positions are
    // then 0 to 2, which is why RemoveAt(3) throws.
    EXPECT_TRUE(queue.Remove(3));
    EXPECT_FALSE(queue.Remove(9));
    queue.RemoveAt(0);
    EXPECT_THROW(queue.RemoveAt(3), std::out_of_range);
    EXPECT_TRUE(queue.Contains(4));
    EXPECT_EQ(std::vector<int>(queue.begin(), queue.end()), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(queue.Peek(), 2);
    EXPECT_EQ(queue.Dequeue(), 2);
    EXPECT_EQ(queue.Count(), 2u);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
