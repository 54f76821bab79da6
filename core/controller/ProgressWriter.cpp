/*
 * Saves queue up as snapshots in a state shared between the owner and one worker loop. Save adds
 * or replaces a job under the mutex and starts the loop if none is running; Drain takes jobs one
 * at a time, writes them without the lock and posts their callbacks to the main thread. The loop
 * ends when the queue is empty, which is what Flush waits for.
 */
#include "core/controller/ProgressWriter.h"

#include <filesystem>

#include "core/patterns/FileUtil.h"
#include "platform/engine/core/Log.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"

namespace PixelArtCore::Controllers {

struct ProgressWriter::State {
    struct Job {
        std::shared_ptr<const ProgressData> Snapshot;
        std::string Path;
        std::vector<Written> Callbacks;
    };
    // Guards the fields below; a job popped by the loop belongs to the worker alone.
    mutable std::mutex Mutex;
    std::condition_variable Idle;
    std::deque<Job> Waiting;
    bool Writing = false;  // a worker owns the writing loop
    int Writes = 0;
};

namespace {

using State = ProgressWriter::State;

bool WriteOne(const State::Job& job) {
    // With `ec` a folder that can't be created does not throw; the result rests on the write that
    // follows.
    std::error_code ec;
    const auto folder = std::filesystem::path(job.Path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return FileUtil::WriteTextAtomic(job.Path, job.Snapshot->ToJson());
}

// The worker's loop: writes what waits, oldest first, until nothing does.
void Drain(const std::shared_ptr<State>& state) {
    for (;;) {
        State::Job job;
        {
            std::unique_lock lock(state->Mutex);
            // The empty check and the clearing of Writing share one lock, so a concurrent Save
            // either has its job picked up here or starts a new loop.
            if (state->Waiting.empty()) {
                state->Writing = false;
                state->Idle.notify_all();
                return;
            }
            job = std::move(state->Waiting.front());
            state->Waiting.pop_front();
        }
        const bool ok = WriteOne(job);
        if (ok) {
            std::lock_guard lock(state->Mutex);
            ++state->Writes;
        }
        // Callbacks are only posted here, so Flush may return before they have run.
        if (!job.Callbacks.empty()) {
            Engine::MainThreadDispatcher::Post([callbacks = std::move(job.Callbacks), ok] {
                for (const auto& callback : callbacks)
                    if (callback) callback(ok);
            });
        }
    }
}

}  // namespace

ProgressWriter::ProgressWriter() : _state(std::make_shared<State>()) {}

ProgressWriter::~ProgressWriter() {
    Flush();
}

void ProgressWriter::Save(const ProgressData& progress, std::string path, Written written) {
    // The copy is what makes the write safe: the game goes on changing the record.
    auto snapshot = std::make_shared<const ProgressData>(progress);
    bool start = false;
    {
        std::lock_guard lock(_state->Mutex);
        auto& waiting = _state->Waiting;
        // Only the newest waiting job is compared, which keeps the order across files: A, B, A
        // queued behind a running write stays three writes, while A, B, B becomes two.
        if (!waiting.empty() && waiting.back().Path == path) {
            // Not written yet: the newer snapshot holds its changes too, and carries its callbacks.
            waiting.back().Snapshot = std::move(snapshot);
            if (written) waiting.back().Callbacks.push_back(std::move(written));
        } else {
            std::vector<Written> callbacks;
            if (written) callbacks.push_back(std::move(written));
            waiting.push_back(State::Job{std::move(snapshot), std::move(path), std::move(callbacks)});
        }
        if (!_state->Writing) {
            _state->Writing = true;
            start = true;
        }
    }
    if (start) Engine::TaskPool::Shared().Run([state = _state] { Drain(state); });
}

void ProgressWriter::Flush() {
    std::unique_lock lock(_state->Mutex);
    // Waiting is already empty while the last job is being written, so Writing must be tested too.
    _state->Idle.wait(lock, [this] { return !_state->Writing && _state->Waiting.empty(); });
}

bool ProgressWriter::Busy() const {
    std::lock_guard lock(_state->Mutex);
    return _state->Writing || !_state->Waiting.empty();
}

int ProgressWriter::Writes() const {
    std::lock_guard lock(_state->Mutex);
    return _state->Writes;
}

}  // namespace PixelArtCore::Controllers
