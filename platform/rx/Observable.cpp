/*
 * Keeps a list of frame, timer and interval subscriptions and runs the live ones on each Update.
 * The factory methods fill in a Subscription and pass it to Add, which returns a handle that
 * merely marks it as ended; Update removes ended entries after its pass. Subscriptions made during
 * a pass wait in a second list, so the list being walked does not grow. The state is global and
 * has no lock.
 */
#include "platform/rx/Observable.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace Platform {
namespace {

// A long stall (or a tiny period) never makes one frame tick forever.
constexpr int kMaxTicksPerFrame = 60;

// One record serves the three kinds. The due time is read on the clock named by the mode and
// matters to timers and to intervals with a positive period.
struct Subscription {
    enum class Kind { EveryUpdate, Timer, Interval };
    Kind kind = Kind::EveryUpdate;
    TimeMode mode = TimeMode::Scaled;
    double period = 0.0;
    double due = 0.0;
    std::int64_t ticks = 0;
    std::function<void()> onFrame;  // EveryUpdate and Timer
    std::function<void(std::int64_t)> onTick;
    bool live = true;
};

struct Scheduler {
    std::vector<std::shared_ptr<Subscription>> active;
    std::vector<std::shared_ptr<Subscription>> added;  // joins after the running step
    bool updating = false;
};

Scheduler& GetScheduler() {
    // Allocated and not freed, so it is still there for code that runs while static objects are
    // being destroyed at exit.
    static auto* scheduler = new Scheduler();
    return *scheduler;
}

double Now(TimeMode mode) {
    return mode == TimeMode::Scaled ? Engine::Time::time() : Engine::Time::unscaledTime();
}

Engine::DisposablePtr Add(std::shared_ptr<Subscription> subscription) {
    auto& scheduler = GetScheduler();
    (scheduler.updating ? scheduler.added : scheduler.active).push_back(subscription);
    // The handle holds a weak pointer, so disposing after the subscription has been removed does
    // nothing.
    std::weak_ptr<Subscription> weak = subscription;
    return Engine::MakeDisposable([weak] {
        if (auto s = weak.lock()) s->live = false;
    });
}

void Run(Subscription& s) {
    switch (s.kind) {
        case Subscription::Kind::EveryUpdate:
            s.onFrame();
            break;
        case Subscription::Kind::Timer:
            if (Now(s.mode) >= s.due) {
                // Ended before the callback runs, so inside it this timer is already missing from
                // ActiveCount.
                s.live = false;
                s.onFrame();
            }
            break;
        case Subscription::Kind::Interval: {
            // Such a period would never move the due time past the clock, so it ticks once per
            // frame instead.
            if (s.period <= 0.0) {
                s.onTick(s.ticks++);
                break;
            }
            double now = Now(s.mode);
            // Pays back the ticks a long frame covered. With period 0.5, due 0.5 and the clock at
            // 1.7, it ticks for 0.5, 1.0 and 1.5 and leaves due at 2.0. The live check stops the
            // rest when a tick disposes its own subscription.
            for (int fired = 0; s.live && now >= s.due; ++fired) {
                if (fired == kMaxTicksPerFrame) {
                    // Still behind after the full allowance: the remaining backlog is dropped and
                    // timing restarts from now. Tick numbers carry on without a gap.
                    s.due = now + s.period;
                    break;
                }
                // Steps from the previous due time, not from the clock, so late frames do not add
                // up to drift.
                s.due += s.period;
                s.onTick(s.ticks++);
            }
            break;
        }
    }
}

}  // namespace

Engine::DisposablePtr Observable::EveryUpdate(std::function<void()> onFrame) {
    auto s = std::make_shared<Subscription>();
    s->onFrame = std::move(onFrame);
    return Add(std::move(s));
}

Engine::DisposablePtr Observable::Timer(double seconds, std::function<void()> onDone, TimeMode mode) {
    auto s = std::make_shared<Subscription>();
    s->kind = Subscription::Kind::Timer;
    s->mode = mode;
    s->due = Now(mode) + seconds;
    s->onFrame = std::move(onDone);
    return Add(std::move(s));
}

Engine::DisposablePtr Observable::Interval(double seconds, std::function<void(std::int64_t)> onTick, TimeMode mode) {
    auto s = std::make_shared<Subscription>();
    s->kind = Subscription::Kind::Interval;
    s->mode = mode;
    s->period = seconds;
    s->due = Now(mode) + seconds;
    s->onTick = std::move(onTick);
    return Add(std::move(s));
}

void Observable::Update() {
    auto& scheduler = GetScheduler();
    // A callback that calls Update gets no nested pass.
    if (scheduler.updating) return;
    scheduler.updating = true;
    // By index and through a held pointer: callbacks may subscribe or dispose.
    for (std::size_t i = 0; i < scheduler.active.size(); ++i) {
        auto* s = scheduler.active[i].get();
        // Skips entries that an earlier callback in this same pass disposed.
        if (!s->live) continue;
        try {
            Run(*s);
        } catch (const std::exception& e) {
            s->live = false;
            Engine::Log::Error(std::string("[Observable] subscription failed: ") + e.what());
        } catch (...) {
            s->live = false;
            Engine::Log::Error("[Observable] subscription failed");
        }
    }
    // Removal waits until the walk is over, because erasing inside it would shift the indices.
    std::erase_if(scheduler.active, [](const auto& s) { return !s->live; });
    if (!scheduler.added.empty()) {
        // An entry disposed while waiting moves over too; the next pass skips and removes it.
        scheduler.active.insert(scheduler.active.end(), scheduler.added.begin(), scheduler.added.end());
        scheduler.added.clear();
    }
    scheduler.updating = false;
}

// Counts waiting subscriptions as well, and leaves out disposed ones not yet removed.
std::size_t Observable::ActiveCount() {
    auto& scheduler = GetScheduler();
    auto live = [](const auto& s) { return s->live; };
    return static_cast<std::size_t>(std::count_if(scheduler.active.begin(), scheduler.active.end(), live) +
                                    std::count_if(scheduler.added.begin(), scheduler.added.end(), live));
}

void Observable::ResetForTesting() {
    auto& scheduler = GetScheduler();
    for (auto& s : scheduler.active) s->live = false;
    for (auto& s : scheduler.added) s->live = false;
    scheduler.active.clear();
    scheduler.added.clear();
}

}  // namespace Platform
