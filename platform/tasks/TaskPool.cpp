/*
 * Runs queued jobs on a fixed set of threads. Run pairs each job with a completion flag and queues
 * it; a worker takes the pair, runs the job outside the lock and then sets the flag. One mutex
 * guards the queue, the running count and the stop flag.
 */
#include "platform/tasks/TaskPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/core/Log.h"

namespace Engine {

std::size_t TaskPool::DefaultWorkerCount() {
    auto hardware = std::thread::hardware_concurrency();
    // One less than the hardware threads, held within 2 to 8: 1 gives 2, 4 gives 3, 16 gives 8. A
    // 0 means the count is unknown.
    return std::clamp<std::size_t>(hardware == 0 ? 2 : hardware - 1, 2, 8);
}

TaskPool::TaskPool(std::size_t workers) {
    workers = std::max<std::size_t>(workers, 1);
    _threads.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) _threads.emplace_back([this] { WorkerLoop(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
}

TaskPool& TaskPool::Shared() {
    static TaskPool pool;
    return pool;
}

std::shared_ptr<CompletionFlag> TaskPool::Run(std::function<void()> job) {
    auto flag = std::make_shared<CompletionFlag>();
    {
        std::lock_guard lock(_mutex);
        _queue.emplace_back(std::move(job), flag);
    }
    _wake.notify_one();
    return flag;
}

void TaskPool::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void TaskPool::WorkerLoop() {
    for (;;) {
        std::pair<std::function<void()>, std::shared_ptr<CompletionFlag>> item;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping and drained
            item = std::move(_queue.front());
            _queue.pop_front();
            // Counted under the lock that popped the job, so WaitIdle cannot see an empty queue
            // while a job is in hand.
            ++_running;
        }
        // An exception that left the thread function would end the whole process.
        try {
            item.first();
        } catch (const std::exception& e) {
            Log::Error(std::string("worker job failed: ") + e.what());
        } catch (...) {
            Log::Error("worker job failed");
        }
        item.second->Set();
        {
            std::lock_guard lock(_mutex);
            --_running;
            if (_queue.empty() && _running == 0) _idle.notify_all();
        }
    }
}

}  // namespace Engine
