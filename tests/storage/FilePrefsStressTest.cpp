/*
 * Lets eight threads use the same PlayerPrefsFile at once and checks what must hold however their
 * calls interleave: reads give a written value or the default, a counter does not go backwards,
 * and cache and file agree once the calls have returned. Each test builds a list of workers and
 * hands it to RunBounded, which ends the process if they get stuck. Workers report through atomic
 * counters that the test body checks afterwards. Two tests then open a second PlayerPrefsFile on
 * the same directory, whose empty cache makes it show what is on disk.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/prefs/PlayerPrefsFile.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::StorageData::PlayerPrefsFile;

constexpr int kThreads = 8;
// Must not exceed 100000, or the sequence number would run into the writer's digits in ValueOf.
constexpr int kOperations = 400;
// Covers one whole RunBounded call, not each worker.
constexpr auto kDeadline = std::chrono::seconds(120);

// Runs the workers and fails hard when they do not all finish in time: a
// reader that missed the end of a queue run would wait forever.
void RunBounded(const std::vector<std::function<void()>>& workers) {
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (const auto& work : workers) {
        // Each thread gets its own copy of the work but shares the counter by reference, which is
        // valid because the threads are joined before the counter goes out of scope.
        threads.emplace_back([&finished, work] {
            work();
            finished.fetch_add(1);
        });
    }
    auto start = std::chrono::steady_clock::now();
    // Polls a counter because std::thread::join has no time limit.
    while (finished.load() < static_cast<int>(workers.size())) {
        if (std::chrono::steady_clock::now() - start > kDeadline) {
            std::fprintf(stderr, "stress workers still running after the deadline: a wake-up was lost\n");
            // A stuck thread can neither be joined nor destroyed while joinable, so ending the
            // process is the way out.
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& t : threads) t.join();
}

// Values carry their writer and sequence number so any read can be checked.
std::int32_t ValueOf(int thread, int sequence) {
    // Writer 3 at step 25 stores 300025; dividing by 100000 gives back 3, and the remainder is 25.
    // The largest value here, 700399, fits easily in 32 bits.
    return thread * 100000 + sequence;
}
// Turns down 800000 (there is no writer 8) and 100400 (there is no step 400). It also turns down
// -1, so callers check for the default separately.
bool IsWritten(std::int32_t v) {
    return v >= 0 && v / 100000 < kThreads && v % 100000 < kOperations;
}

// Three keys for eight threads make clashes frequent. Of ten equally likely choices, four write,
// three read, and one each deletes, asks Has and queues a read.
TEST(FilePrefsStressTest, SharedKeysEndWithTheirLastValueOnDisk) {
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    PlayerPrefsFile prefs(dir.Path());
    const std::vector<std::string> keys{"a", "b", "c"};
    std::atomic<int> badReads{0};
    std::atomic<int> callbacks{0};
    std::atomic<int> queuedReads{0};

    std::vector<std::function<void()>> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.push_back([&, t] {
            // A fixed seed per thread repeats the same choices in each run; only the interleaving
            // changes.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            for (int i = 0; i < kOperations; ++i) {
                const std::string& key = keys[random() % keys.size()];
                auto file = prefs.GetFile(key);
                switch (random() % 10) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                        prefs.SetAsync(key, ValueOf(t, i));
                        break;
                    case 4:
                    case 5:
                    case 6: {
                        auto v = prefs.Get(key, std::int32_t{-1});
                        // -1 is a valid answer here, since the key may be unwritten or just
                        // deleted.
                        if (v != -1 && !IsWritten(v)) badReads.fetch_add(1);
                        break;
                    }
                    case 7:
                        prefs.Delete(key);
                        break;
                    case 8:
                        prefs.Has(key);
                        break;
                    case 9:
                        queuedReads.fetch_add(1);
                        // The callback touches just two atomics of the test body, so it stays
                        // valid on whichever thread runs it, even after this loop turn has ended.
                        file->ReadObjectAsync<std::int32_t>(-1, [&](std::int32_t v) {
                            if (v != -1 && !IsWritten(v)) badReads.fetch_add(1);
                            callbacks.fetch_add(1);
                        });
                        break;
                }
            }
        });
    }
    RunBounded(workers);

    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(callbacks.load(), queuedReads.load());  // every queued read was answered
    PlayerPrefsFile restarted(dir.Path());
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        // The value everyone sees now is the one the file holds.
        EXPECT_EQ(prefs.Has(key), restarted.Has(key));
        EXPECT_EQ(prefs.Get(key, std::int32_t{-1}), restarted.Get(key, std::int32_t{-1}));
    }
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty());
}

// Each of the four writers owns one key and counts it from 1 to 400, while four readers pick keys
// at random. With a single writer and no deletes, a smaller value than before can only be a stale
// one.
TEST(FilePrefsStressTest, EachWritersKeyEndsWithItsLastValue) {
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    PlayerPrefsFile prefs(dir.Path());
    constexpr int kWriters = kThreads / 2;
    std::atomic<int> wentBack{0};
    std::atomic<bool> writing{true};
    std::atomic<int> writersLeft{kWriters};

    std::vector<std::function<void()>> workers;
    for (int w = 0; w < kWriters; ++w) {
        workers.push_back([&, w] {
            std::string key = "owned_" + std::to_string(w);
            for (int i = 1; i <= kOperations; ++i) prefs.SetAsync(key, std::int32_t{i});
            // fetch_sub returns the old value, so exactly one writer, the last to finish, sees 1
            // and stops the readers.
            if (writersLeft.fetch_sub(1) == 1) writing.store(false);
        });
    }
    for (int r = 0; r < kThreads - kWriters; ++r) {
        workers.push_back([&, r] {
            // -1 is also the default for a key not written yet, so a first read never counts as a
            // step back. After a real value has been seen, -1 does.
            std::vector<std::int32_t> last(kWriters, -1);
            std::mt19937 random(static_cast<unsigned>(r) + 11u);
            do {
                int w = static_cast<int>(random() % kWriters);
                std::string key = "owned_" + std::to_string(w);
                if (random() % 3 == 0) {
                    // Queued reads make this thread drain the writer's queue now and then.
                    prefs.GetFile(key)->ReadObjectAsync<std::int32_t>(-1, [](std::int32_t) {});
                    // In a do-while loop this jumps to the condition, so the end of writing is
                    // still noticed.
                    continue;
                }
                auto v = prefs.Get(key, std::int32_t{-1});
                // One writer counts up, so nobody may ever see a value go back.
                if (v < last[w]) wentBack.fetch_add(1);
                last[w] = v;
            } while (writing.load());
        });
    }
    RunBounded(workers);

    EXPECT_EQ(wentBack.load(), 0);
    PlayerPrefsFile restarted(dir.Path());
    for (int w = 0; w < kWriters; ++w) {
        std::string key = "owned_" + std::to_string(w);
        EXPECT_EQ(prefs.Get(key, std::int32_t{-1}), kOperations);
        EXPECT_EQ(restarted.Get(key, std::int32_t{-1}), kOperations);
    }
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty());
}

TEST(FilePrefsStressTest, NoQueuedActionIsLeftBehindWhenARunEnds) {
    // Many short bursts on one key: after each burst every call has returned,
    // so the file must already hold what the cache holds. An action queued
    // just as another thread's run was ending must not stay behind.
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    PlayerPrefsFile prefs(dir.Path());
    const std::string path = prefs.GetFilePath("burst");
    constexpr int kRounds = 1500;
    std::atomic<int> mismatches{0};
    // The barrier runs this function after all eight threads have arrived and before it lets them
    // go, so no call on the key is under way during the comparison. It must be noexcept because
    // std::barrier demands it.
    std::barrier sync(kThreads, [&]() noexcept {
        auto bytes = StorageTest::ReadFile(path);
        std::int32_t onDisk = -1;
        if (bytes) onDisk = MetaEngine::StorageData::BinaryJSON::Read<std::int32_t>(*bytes);
        // Which writer comes last in a round is open, so the file is compared with the cache and
        // not with a fixed value.
        if (onDisk != prefs.Get("burst", std::int32_t{-1})) mismatches.fetch_add(1);
    });

    std::vector<std::function<void()>> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.push_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                if (t % 2 == 0) {
                    // The remainder keeps the sequence in range: thread 6 in round 1499 stores
                    // 600299.
                    prefs.SetAsync("burst", ValueOf(t, round % kOperations));
                } else {
                    prefs.GetFile("burst")->ReadObjectAsync<std::int32_t>(-1, [](std::int32_t) {});
                    prefs.Get("burst", std::int32_t{-1});
                }
                // Each worker has to arrive once per round; if one stopped early, the others would
                // wait here until the deadline.
                sync.arrive_and_wait();
            }
        });
    }
    RunBounded(workers);
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty());
}

}  // namespace
