/*
 * Decides frame by frame whether to draw, from one shared state. A shell asks Pending to choose
 * between running on and waiting for events; the render step asks ShouldDraw and then reports
 * Drawn or Skipped, and those reports feed the next answers. Request raises an atomic flag that
 * Drawn lowers, and calls the wake handler only when the flag was down before.
 */
#include "platform/engine/core/FrameRequests.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {
namespace {

struct Activity {
    std::uint64_t id = 0;
    std::function<bool()> busy;
};

struct State {
    std::atomic<bool> requested{false};
    std::mutex wakeMutex;
    std::function<void()> wake;
    std::vector<Activity> activities;
    std::uint64_t nextId = 1;
    bool alwaysDraw = true;
    bool drewLast = false;
    bool everDrawn = false;
    std::uint64_t drawnGeneration = 0;
    std::int64_t drawnFrames = 0;
};

State& TheState() {
    // Never deleted, so a handle disposed during static destruction still finds a live state.
    static auto* state = new State();
    return *state;
}

bool AnyBusy(State& s) {
    // A busy test only looks (it adds or removes no activity), so the list stays put meanwhile.
    for (const auto& activity : s.activities)
        if (activity.busy && activity.busy()) return true;
    return false;
}

}  // namespace

void FrameRequests::Request() {
    auto& s = TheState();
    if (s.requested.exchange(true)) return;  // already asked: the shell is awake or will be
    // Copied under the lock and called after its release: a handler that itself calls
    // SetWakeHandler would otherwise lock the same mutex twice.
    std::function<void()> wake;
    {
        std::lock_guard lock(s.wakeMutex);
        wake = s.wake;
    }
    if (wake) wake();
}

DisposablePtr FrameRequests::AddActivity(std::function<bool()> busy) {
    auto& s = TheState();
    const std::uint64_t id = s.nextId++;
    s.activities.push_back({id, std::move(busy)});
    return MakeDisposable(
        [id] { std::erase_if(TheState().activities, [id](const Activity& a) { return a.id == id; }); });
}

void FrameRequests::SetWakeHandler(std::function<void()> wake) {
    auto& s = TheState();
    std::lock_guard lock(s.wakeMutex);
    s.wake = std::move(wake);
}

void FrameRequests::SetAlwaysDraw(bool always) {
    TheState().alwaysDraw = always;
}

bool FrameRequests::AlwaysDraw() {
    return TheState().alwaysDraw;
}

bool FrameRequests::Pending() {
    auto& s = TheState();
    // drewLast keeps the loop running for one more frame after a draw; ShouldDraw leaves it out,
    // so that extra frame can be skipped and the loop comes to rest.
    return s.alwaysDraw || s.drewLast || s.requested.load() || AnyBusy(s);
}

bool FrameRequests::ShouldDraw(std::uint64_t sceneGeneration) {
    auto& s = TheState();
    return s.alwaysDraw || !s.everDrawn || s.requested.load() || sceneGeneration != s.drawnGeneration || AnyBusy(s);
}

void FrameRequests::Drawn(std::uint64_t sceneGeneration) {
    auto& s = TheState();
    s.requested.store(false);
    s.drawnGeneration = sceneGeneration;
    s.everDrawn = true;
    s.drewLast = true;
    ++s.drawnFrames;
}

void FrameRequests::Skipped() {
    TheState().drewLast = false;
}

std::int64_t FrameRequests::DrawnFrames() {
    return TheState().drawnFrames;
}

bool FrameRequests::DrewLastFrame() {
    return TheState().drewLast;
}

void FrameRequests::Reset() {
    // nextId is not reset: a handle from before still holds its old id, and must not remove an
    // activity added later.
    auto& s = TheState();
    s.requested.store(false);
    s.activities.clear();
    s.alwaysDraw = true;
    s.drewLast = false;
    s.everDrawn = false;
    s.drawnGeneration = 0;
    {
        std::lock_guard lock(s.wakeMutex);
        s.wake = nullptr;
    }
}

}  // namespace Engine
