#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/patterns/ProgressData.h"

namespace PixelArtCore::Controllers {

// Writes a pattern's progress record off the main thread, in order.
//
// Save takes a snapshot of the record on the calling (main) thread and hands it to one
// writer on the worker pool. Writes never overlap and land in the order asked; a newer
// snapshot of the same file replaces one still waiting, so a burst of saves costs one
// write for the last of them. Each file is replaced atomically (written beside, then renamed), as before.
// The `written` callbacks of a save run on the main thread once the snapshot holding its
// changes has been written (a replaced save's callbacks run with the one that replaced it),
// with true when the write succeeded.
//
// Flush blocks the calling thread until every save asked so far has been written; the
// game calls it before it moves on (leaving the game, pause, quit).
//
// Threads: Save and Flush on the main thread; the writer on a worker; callbacks through
// the main-thread dispatcher. The writer's state outlives this object while a write runs.
class ProgressWriter {
public:
    using Written = std::function<void(bool ok)>;

    ProgressWriter();
    ~ProgressWriter();  // flushes
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    // Queues a write of `progress` to `path` (the record file's full path).
    void Save(const ProgressData& progress, std::string path, Written written = {});
    void Flush();
    // A save asked for has not been written yet.
    bool Busy() const;
    // Writes that have succeeded.
    int Writes() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace PixelArtCore::Controllers
