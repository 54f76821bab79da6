/*
 * Checks what FilePrefs answers, and what the file holds, while another thread is stopped in the
 * middle of a queue run. Two helpers make the stop: GatedFileStore blocks inside a store call, and
 * HeldRun blocks inside a read callback. A test waits until the other thread is known to be
 * stopped, makes its own calls, compares the cached answer with OnDisk, then releases the thread
 * and compares again. The last test needs no second thread: it uses a store whose operations fail
 * and reads the log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/prefs/FilePrefs.h"
#include "storage/prefs/IFileStore.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::FilePrefs;
using MetaEngine::StorageData::IFileStore;
using namespace std::chrono_literals;

// The disk, with a gate that holds the next read or replace until released,
// so that tests can line threads up at exact points of a queue run.
class GatedFileStore final : public IFileStore {
public:
    enum class Op { None, Read, Replace };

    // Call this before starting the thread that is to be stopped. It clears both flags, since a
    // release left over from an earlier hold would let the next one pass straight through.
    void Arm(Op op) {
        std::lock_guard lock(_mutex);
        _armed = op;
        _entered = false;
        _released = false;
    }
    // Returns false when the armed operation has not arrived within 10 seconds. The predicate also
    // covers an operation that was stopped before this wait began.
    bool WaitEntered() {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, 10s, [&] { return _entered; });
    }
    int Reads() const { return _reads.load(); }
    // The flag stays set until the next Arm, so a release that comes before the operation arrives
    // is not lost.
    void Release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _changed.notify_all();
    }

    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override {
        Hold(Op::Replace);
        return _disk->Replace(path, bytes, error);
    }
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error) override {
        // Counted before the gate, so a read that is being held is already included in Reads.
        ++_reads;
        // The gate stands in front of the disk access: a held read has fetched nothing yet and
        // sees the file as it is after the release.
        Hold(Op::Read);
        return _disk->ReadAll(path, error);
    }
    bool Exists(const std::string& path, std::string& error) override { return _disk->Exists(path, error); }
    bool Remove(const std::string& path, std::string& error) override { return _disk->Remove(path, error); }

private:
    // Stops the caller only if its operation is the armed one; others go straight to the disk.
    // Disarming first makes the gate work once, so a second read during the hold is not stopped.
    // The wait gives up the mutex, which lets WaitEntered and Release get in.
    void Hold(Op op) {
        std::unique_lock lock(_mutex);
        if (_armed != op) return;
        _armed = Op::None;
        _entered = true;
        _changed.notify_all();
        _changed.wait(lock, [&] { return _released; });
    }

    std::shared_ptr<IFileStore> _disk = IFileStore::Disk();
    // Guards _armed, _entered and _released. _reads is atomic instead, so Reads needs no lock.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::atomic<int> _reads{0};
    Op _armed = Op::None;
    bool _entered = false;
    bool _released = false;
};

class FilePrefsOrderingTest : public ::testing::Test {
protected:
    // Reads the file past the cache of FilePrefs. -1 means there is no file, so the tests store
    // positive values.
    std::int32_t OnDisk() const {
        auto bytes = StorageTest::ReadFile(_path);
        return bytes ? BinaryJSON::Read<std::int32_t>(*bytes) : -1;
    }
    // Waits (bounded) until `done` is ready: a stuck thread fails the test.
    template <class F>
    static void Finish(std::future<F>& done) {
        // A failed ASSERT leaves only this function, so the calling test goes on. Once the thread
        // has finished, get() rethrows whatever it threw.
        ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "a thread is stuck";
        done.get();
    }

    TestSupport::LogCapture _log;
    TestSupport::TempDir _dir;
    std::string _path = _dir.Path() + "/prefs_k.bytes";
    std::shared_ptr<GatedFileStore> _store = std::make_shared<GatedFileStore>();
    // Declared last because it is built from _path and _store, and _path in turn needs _dir.
    FilePrefs _file{_path, _store};
};

// The file starts with 1 and the read is stopped at the gate. Write(2) puts 2 in the cache while
// that read is unfinished. After the release the callback, the cache and the file must all give 2;
// a read that stored its own result over the cache would bring back 1.
TEST_F(FilePrefsOrderingTest, AWriteDuringAQueuedReadIsNotUndoneByTheRead) {
    StorageTest::WriteFile(_path, BinaryJSON::Write(std::int32_t{1}));
    _store->Arm(GatedFileStore::Op::Read);
    std::int32_t answered = 0;
    auto reader = std::async(std::launch::async,
                             [&] { _file.ReadObjectAsync<std::int32_t>(-1, [&](std::int32_t v) { answered = v; }); });
    ASSERT_TRUE(_store->WaitEntered());  // the queued read holds the old bytes

    // The writer's value is in the cache at once; it then waits for the queue.
    auto writer = std::async(std::launch::async, [&] { _file.Write(std::int32_t{2}); });
    // The timeout is the expected result: Write has not returned while the run is held.
    EXPECT_EQ(writer.wait_for(100ms), std::future_status::timeout);
    _store->Release();
    Finish(reader);
    Finish(writer);

    EXPECT_EQ(answered, 2);
    EXPECT_EQ(_file.ReadObject<std::int32_t>(-1), 2);
    EXPECT_EQ(OnDisk(), 2);
}

// Holds another thread inside a queue run: a queued read whose callback waits
// (callbacks run outside the queue lock, with the run still going), so that
// this thread's calls only queue their actions behind it.
class HeldRun {
public:
    // The cache must hold no value for the file, or the read would not start a queue run. The
    // constructor returns once the callback is running. The thread keeps a pointer to this object,
    // so the object has to stay in place until the thread ends.
    explicit HeldRun(FilePrefs& file) {
        _thread = std::async(std::launch::async, [this, &file] {
            file.ReadObjectAsync<std::int32_t>(-1, [this](std::int32_t) {
                _entered.set_value();
                _release.get_future().wait();
            });
        });
        _entered.get_future().wait();
    }
    // Call it exactly once: a second set_value throws. It waits for the thread to end, so the held
    // run is over when the caller looks at the disk.
    void Release() {
        _release.set_value();
        ASSERT_EQ(_thread.wait_for(10s), std::future_status::ready);
    }

private:
    std::promise<void> _entered;
    std::promise<void> _release;
    // Declared last so that it is destroyed first. The destructor of a future from std::async
    // waits for its thread, which still uses the two promises above; Release must have been called
    // by then.
    std::future<void> _thread;
};

TEST_F(FilePrefsOrderingTest, AWriteAfterADeleteSurvivesTheQueuedDelete) {
    _file.Write(std::int32_t{1});
    _file.Delete();  // empties the cache: the held read below queues
    HeldRun run(_file);

    _file.Write(std::int32_t{1});
    _file.Delete();
    _file.Write(std::int32_t{2});
    EXPECT_EQ(OnDisk(), -1);  // nothing has run yet
    EXPECT_TRUE(_file.Exits());
    // This must answer from the cache without waiting for the run, because the same thread has yet
    // to call Release.
    EXPECT_EQ(_file.ReadObject<std::int32_t>(-1), 2);
    run.Release();

    EXPECT_EQ(_file.ReadObject<std::int32_t>(-1), 2);
    EXPECT_EQ(OnDisk(), 2);
}

// The file holds 1 while Write(2) and Delete stand in the queue. The cache has to report the value
// as gone at once, and after the release the file must be gone too, whatever the queued write did
// before.
TEST_F(FilePrefsOrderingTest, ADeleteAfterAWriteWinsOverTheQueuedWrite) {
    StorageTest::WriteFile(_path, BinaryJSON::Write(std::int32_t{1}));
    HeldRun run(_file);

    _file.Write(std::int32_t{2});
    _file.Delete();
    EXPECT_EQ(OnDisk(), 1);
    EXPECT_FALSE(_file.Exits());  // at once, though the file is still there
    EXPECT_EQ(_file.ReadObject<std::int32_t>(-1), -1);
    run.Release();

    EXPECT_FALSE(_file.Exits());
    EXPECT_EQ(OnDisk(), -1);
}

TEST_F(FilePrefsOrderingTest, AReaderWaitsForAQueuedReadAndDoesNotReadTheDiskAgain) {
    StorageTest::WriteFile(_path, BinaryJSON::Write(std::int32_t{5}));
    _store->Arm(GatedFileStore::Op::Read);
    auto queued = std::async(std::launch::async, [&] { _file.ReadObjectAsync<std::int32_t>(-1, [](std::int32_t) {}); });
    ASSERT_TRUE(_store->WaitEntered());

    // The gate is disarmed by now. If this reader went to the disk itself, it would pass, end the
    // wait below early and raise the read count to 2.
    auto reader = std::async(std::launch::async, [&] { return _file.ReadObject<std::int32_t>(-1); });
    EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
    _store->Release();
    ASSERT_EQ(reader.wait_for(10s), std::future_status::ready) << "the reader missed the end of the run";
    EXPECT_EQ(reader.get(), 5);
    Finish(queued);
    EXPECT_EQ(_store->Reads(), 1);  // the queued read filled the cache for both
}

TEST_F(FilePrefsOrderingTest, FileSystemFailuresAreLoggedAndTheValueStays) {
    class FailingStore final : public IFileStore {
    public:
        bool Replace(const std::string& path, std::span<const std::uint8_t>, std::string& error) override {
            error = "cannot write " + path + ": disk full";
            return false;
        }
        std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string& error) override {
            error = "cannot read " + path + ": I/O error";
            return std::nullopt;
        }
        bool Exists(const std::string& path, std::string& error) override {
            error = "cannot check " + path + ": I/O error";
            return false;
        }
        bool Remove(const std::string& path, std::string& error) override {
            error = "cannot delete " + path + ": busy";
            return false;
        }
    };
    FilePrefs file(_path, std::make_shared<FailingStore>());
    EXPECT_FALSE(file.Exits());
    EXPECT_EQ(file.ReadObject<std::int32_t>(7), 7);
    file.Write(std::int32_t{8});
    EXPECT_EQ(file.ReadObject<std::int32_t>(7), 8);  // kept in memory for this run
    file.Delete();
    // The whole list is compared, so order and number count: Exits, the first ReadObject, Write
    // and Delete log one line each, and the second ReadObject logs none because it is served from
    // memory.
    EXPECT_EQ(
        _log.Lines(Engine::LogLevel::Error),
        (std::vector<std::string>{
            "[FilePrefs] cannot check " + _path + ": I/O error", "[FilePrefs] cannot read " + _path + ": I/O error",
            "[FilePrefs] cannot write " + _path + ": disk full", "[FilePrefs] cannot delete " + _path + ": busy"}));
}

}  // namespace
