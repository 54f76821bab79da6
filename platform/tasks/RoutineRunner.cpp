/*
 * Drives coroutine chains from the frame loop. Starting a routine stores its root handle in a
 * boxed entry of the runner's shared state and resumes it at once; after that, each step checks
 * the wait of the chain's innermost routine and resumes that one when the wait is over. Stopping
 * only marks an entry whose routine is on the call stack, and entries are erased only when no
 * resume is in progress. A global list of weak pointers to these states lets one call step the
 * live runners.
 */
#include "platform/tasks/RoutineRunner.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace Engine {

namespace RoutineDetail {
std::int64_t CurrentFrame() {
    return Time::frameCount();
}
double ScaledNow() {
    return Time::time();
}
double UnscaledNow() {
    return Time::unscaledTime();
}
}  // namespace RoutineDetail

struct RoutineRunner::State {
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle root;
        bool stopped = false;
        bool resuming = false;  // on the call stack right now: destroyed once it suspends
    };
    // Entries are boxed so that a routine starting another cannot move the one running.
    std::vector<std::unique_ptr<Entry>> entries;
    int depth = 0;  // resumes in progress; entries are only erased at depth 0
    // Ids count up from 1, so the 0 of an empty RoutineHandle matches no entry.
    std::uint64_t nextId = 1;
};

namespace {

using State = RoutineRunner::State;
using Entry = RoutineRunner::State::Entry;

std::vector<std::weak_ptr<State>>& Runners() {
    static auto* runners = new std::vector<std::weak_ptr<State>>();
    return *runners;
}
bool g_steppingAll = false;

void LogFailure(const char* what) {
    Log::Error(std::string("[RoutineRunner] routine failed: ") + what);
}

bool WaitIsOver(Routine::Wait& wait) {
    using Kind = Routine::Wait::Kind;
    if (wait.kind == Kind::None) return true;
    // A wait ends on a later frame at the earliest, even when its time is already up:
    // WaitSeconds(0) begun on frame 10 can first pass on frame 11.
    if (Time::frameCount() <= wait.frame) return false;
    switch (wait.kind) {
        case Kind::NextFrame:
            return true;
        case Kind::Seconds:
            return Time::time() >= wait.until;
        case Kind::UnscaledSeconds:
            return Time::unscaledTime() >= wait.until;
        case Kind::Until:
            return wait.predicate() == wait.expected;
        case Kind::None:
            break;
    }
    return true;
}

void Destroy(Entry& entry) {
    entry.stopped = true;
    // The handle is emptied before the frame is destroyed, so a second call, even one made by a
    // destructor in that frame, finds nothing to destroy.
    if (auto root = std::exchange(entry.root, {})) root.destroy();
}

void Compact(State& state) {
    // At a greater depth some Resume further up the stack still refers to its entry, so erasing
    // waits for the outermost one.
    if (state.depth == 0) std::erase_if(state.entries, [](const auto& e) { return e->stopped; });
}

// Resumes the innermost routine of the entry's chain; destroys the chain when
// it ended (an error is logged) or was stopped meanwhile.
void Resume(State& state, Entry& entry) {
    auto root = entry.root;
    auto leaf = root.promise().leaf;
    leaf.promise().wait = {};
    entry.resuming = true;
    ++state.depth;
    leaf.resume();
    --state.depth;
    entry.resuming = false;
    // Only the root is tested, because a nested routine that ends passes control to its parent
    // within the same resume. Its error is rethrown there by the co_await, so the root holds only
    // an error that no routine of the chain caught.
    if (root.done()) {
        if (auto error = root.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                LogFailure(e.what());
            } catch (...) {
                LogFailure("unknown error");
            }
        }
        Destroy(entry);
    } else if (entry.stopped) {
        Destroy(entry);
    }
}

void StepState(State& state) {
    // By index: routines may start others (appended; they wait for a later frame).
    for (std::size_t i = 0; i < state.entries.size(); ++i) {
        auto& entry = *state.entries[i];
        // A resuming entry is met when a routine steps its own runner; a coroutine that is not
        // suspended must not be resumed.
        if (entry.stopped || entry.resuming) continue;
        bool over = false;
        try {
            // A predicate may throw here. The chain is then destroyed without the error passing
            // through it, and over stays false, so Resume is not called on the emptied root.
            over = WaitIsOver(entry.root.promise().leaf.promise().wait);
        } catch (const std::exception& e) {
            LogFailure(e.what());
            Destroy(entry);
        } catch (...) {
            LogFailure("unknown error");
            Destroy(entry);
        }
        if (over) Resume(state, entry);
    }
    Compact(state);
}

void StopEntry(Entry& entry) {
    if (entry.stopped) return;
    entry.stopped = true;
    // A coroutine may be destroyed only while suspended, so one that stops itself is left to
    // Resume, which destroys it once it suspends.
    if (!entry.resuming) Destroy(entry);
}

}  // namespace

RoutineRunner::RoutineRunner() : _state(std::make_shared<State>()) {
    auto& runners = Runners();
    // StepAll walks this list by index up to a fixed count, so erasing during its walk would shift
    // runners under it.
    if (!g_steppingAll) std::erase_if(runners, [](const auto& weak) { return weak.expired(); });
    runners.push_back(_state);
}

RoutineRunner::~RoutineRunner() {
    StopAll();
}

RoutineHandle RoutineRunner::Start(Routine routine) {
    // Ownership passes to the entry here; from now on Destroy has to free the coroutine.
    auto root = routine.Release();
    if (!root) return {};
    root.promise().leaf = root;
    // Held: the routine may destroy this runner while it runs.
    auto state = _state;
    auto id = state->nextId++;
    state->entries.push_back(std::make_unique<Entry>(Entry{id, root, false, false}));
    Resume(*state, *state->entries.back());
    Compact(*state);
    return {id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& entry : _state->entries) {
        if (entry->id == handle.id) StopEntry(*entry);
    }
    Compact(*_state);
}

void RoutineRunner::StopAll() {
    for (auto& entry : _state->entries) StopEntry(*entry);
    Compact(*_state);
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(_state->entries.begin(), _state->entries.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_state->entries.begin(), _state->entries.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineRunner::Step() {
    auto state = _state;
    StepState(*state);
}

bool RoutineRunner::AnyRunning() {
    for (const auto& weak : Runners()) {
        auto state = weak.lock();
        if (state &&
            std::any_of(state->entries.begin(), state->entries.end(), [](const auto& e) { return !e->stopped; }))
            return true;
    }
    return false;
}

void RoutineRunner::StepAll() {
    auto& runners = Runners();
    g_steppingAll = true;
    // Runners made while stepping are appended and first stepped next frame.
    for (std::size_t i = 0, count = runners.size(); i < count; ++i) {
        auto state = runners[i].lock();
        if (!state || state->entries.empty()) continue;
        StepState(*state);
    }
    g_steppingAll = false;
    std::erase_if(runners, [](const auto& weak) { return weak.expired(); });
}

}  // namespace Engine
