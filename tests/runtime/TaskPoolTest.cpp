/*
 * Checks the worker pool and the queue that brings work back to the main thread. Jobs run on pool
 * threads and report their end through a completion flag, which the tests poll or wait for before
 * they read results. The dispatcher works the other way round: any thread may post, but actions
 * run only when the bound thread drains the queue. Its queue is shared by the whole process, so a
 * fixture binds the test thread and empties the queue first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::MainThreadDispatcher;
using Engine::TaskPool;

TEST(TaskPoolTest, AJobsResultsAreVisibleOnceItsFlagIsSet) {
    TaskPool pool(4);
    constexpr int kJobs = 64;
    // Sized before any job starts and not resized afterwards, so each job writes to its own
    // element without a lock.
    std::vector<std::vector<int>> results(kJobs);
    std::vector<std::shared_ptr<Engine::CompletionFlag>> flags;
    for (int j = 0; j < kJobs; ++j) {
        // The index is captured by value, because the loop variable has moved on by the time a
        // worker runs the job.
        flags.push_back(pool.Run([&results, j] {
            // Plain writes: the flag's release/acquire pair publishes them.
            results[static_cast<std::size_t>(j)].assign(1000, j);
        }));
    }
    // Poll like the main thread does each frame.
    for (int j = 0; j < kJobs; ++j) {
        while (!flags[static_cast<std::size_t>(j)]->IsSet()) std::this_thread::yield();
        const auto& result = results[static_cast<std::size_t>(j)];
        ASSERT_EQ(result.size(), 1000u);
        EXPECT_EQ(result.front(), j);
        EXPECT_EQ(result.back(), j);
    }
}

TEST(TaskPoolTest, AFailingJobIsLoggedAndStillSetsItsFlag) {
    TestSupport::LogCapture log;
    TaskPool pool(2);
    // The flag must be set even when the job throws, or code polling it would wait for ever.
    auto flag = pool.Run([] { throw std::runtime_error("disk full"); });
    std::atomic<int> after{0};
    auto next = pool.Run([&] { ++after; });
    // Returns once both jobs are finished, so the flags and the counter can be checked without
    // polling.
    pool.WaitIdle();
    EXPECT_TRUE(flag->IsSet());
    EXPECT_TRUE(next->IsSet());
    EXPECT_EQ(after.load(), 1);
    EXPECT_TRUE(log.Contains("worker job failed: disk full"));
}

TEST(TaskPoolTest, ThePoolFinishesQueuedJobsBeforeItEnds) {
    std::atomic<int> done{0};
    std::shared_ptr<Engine::CompletionFlag> last;
    {
        TaskPool pool(0);  // at least one worker
        EXPECT_EQ(pool.WorkerCount(), 1u);
        // A single worker is unlikely to finish 200 jobs before the block ends. The pool's
        // destructor has to run the remaining ones, and the counter outlives the pool because it
        // is declared outside the block.
        for (int i = 0; i < 200; ++i) last = pool.Run([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 200);
    EXPECT_TRUE(last->IsSet());
    EXPECT_GE(TaskPool::Shared().WorkerCount(), 2u);
}

class MainThreadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadDispatcher::BindToCurrentThread();
        MainThreadDispatcher::Drain();
    }
};

TEST_F(MainThreadDispatcherTest, ActionsPostedFromWorkersRunOnTheMainThreadInPostingOrder) {
    constexpr int kThreads = 4, kPosts = 100;
    // A plain map without a lock is enough: the posted actions alone write to it, and they run on
    // the draining thread.
    std::map<int, std::vector<int>> seen;
    // Counts thread mix-ups in both directions: a worker taken for the main thread, or an action
    // run on a worker.
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            if (MainThreadDispatcher::IsMainThread()) ++offMain;
            for (int i = 0; i < kPosts; ++i) {
                MainThreadDispatcher::Post([&seen, &offMain, t, i] {
                    if (!MainThreadDispatcher::IsMainThread()) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    EXPECT_EQ(seen.size(), 0u);  // nothing runs before the main thread drains
    // Joining first means that all 400 actions are queued, so a single drain must report exactly
    // that many.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(MainThreadDispatcher::Drain(), static_cast<std::size_t>(kThreads * kPosts));
    EXPECT_EQ(offMain.load(), 0);
    // Order is checked within each thread only, since posts from different threads may interleave
    // in any way.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i) EXPECT_EQ(seen[t][static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(MainThreadDispatcher::Drain(), 0u);
}

TEST_F(MainThreadDispatcherTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    std::string trace;
    // The first drain runs "a" and "b", the two actions queued when it began. The "c" posted in
    // between is left for the second drain.
    MainThreadDispatcher::Post([&] {
        trace += "a";
        MainThreadDispatcher::Post([&] { trace += "c"; });
        EXPECT_EQ(MainThreadDispatcher::Drain(), 0u);  // nested: does nothing
    });
    MainThreadDispatcher::Post([&] { trace += "b"; });
    EXPECT_EQ(MainThreadDispatcher::Drain(), 2u);
    EXPECT_EQ(trace, "ab");
    EXPECT_EQ(MainThreadDispatcher::Drain(), 1u);
    EXPECT_EQ(trace, "abc");
}

TEST_F(MainThreadDispatcherTest, AFailingActionIsLoggedTheOthersRunAndNoneRunsTwice) {
    TestSupport::LogCapture log;
    int runs = 0;
    MainThreadDispatcher::Post([&] { ++runs; });
    MainThreadDispatcher::Post([] { throw std::runtime_error("bad reply"); });
    MainThreadDispatcher::Post([&] { ++runs; });
    // The failed action counts as handled, so the result is 3 although only two counters ran.
    EXPECT_EQ(MainThreadDispatcher::Drain(), 3u);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(log.Contains("[MainThreadDispatcher] action failed: bad reply"));
    // Adding 10 makes a repeat visible: the total is 12 only if none of the earlier actions runs
    // again.
    MainThreadDispatcher::Post([&] { runs += 10; });
    EXPECT_EQ(MainThreadDispatcher::Drain(), 1u);
    EXPECT_EQ(MainThreadDispatcher::Drain(), 0u);
    EXPECT_EQ(runs, 12);
}

}  // namespace
