#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

// Set once by a worker when its job is done (release); read by the main
// thread's per-frame poll (acquire), after which the job's results are visible.
class CompletionFlag {
public:
    bool IsSet() const { return _set.load(std::memory_order_acquire); }
    void Set() { _set.store(true, std::memory_order_release); }

private:
    std::atomic<bool> _set{false};
};

// A fixed pool of worker threads for jobs that compute or do I/O.
class TaskPool {
public:
    explicit TaskPool(std::size_t workers = DefaultWorkerCount());
    ~TaskPool();  // finishes queued jobs, then joins
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // The process-wide pool.
    static TaskPool& Shared();
    static std::size_t DefaultWorkerCount();

    // Queues a job; the returned flag is set after it returns (or throws).
    std::shared_ptr<CompletionFlag> Run(std::function<void()> job);
    // Blocks until every queued and running job has finished.
    void WaitIdle();
    std::size_t WorkerCount() const { return _threads.size(); }

private:
    void WorkerLoop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::pair<std::function<void()>, std::shared_ptr<CompletionFlag>>> _queue;
    std::size_t _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Engine
