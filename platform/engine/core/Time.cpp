/*
 * Turns a clock's readings into frame times held in one static state. BeginFrame samples the clock
 * once and stores the step, while realtimeSinceStartup reads the clock anew on each call.
 * Whichever of the two runs first installs the steady clock if none was chosen.
 */
#include "platform/engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace Engine {

Time::State Time::_state{};

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::shared_ptr<IClock> DefaultClock() { return std::make_shared<SteadyClock>(); }
}  // namespace

void Time::UseClock(std::shared_ptr<IClock> clock) {
    // Also puts the time scale and the longest step back to their defaults.
    _state = State{};
    _state.clock = clock ? std::move(clock) : DefaultClock();
    _state.start = _state.clock->Now();
    _state.last = _state.start;
    _state.started = true;
}

std::shared_ptr<ManualClock> Time::UseManualClock() {
    auto clock = std::make_shared<ManualClock>();
    UseClock(clock);
    return clock;
}

double Time::realtimeSinceStartup() {
    if (!_state.started) UseClock(nullptr);
    return _state.clock->Now() - _state.start;
}

void Time::BeginFrame() {
    if (!_state.started) UseClock(nullptr);
    double now = _state.clock->Now();
    // With the default limit a stall of 2 s counts as 1/3 s, and a clock set back counts as 0.
    // last still moves to now, so the cut time is not made up later.
    double delta = std::clamp(now - _state.last, 0.0, _state.maxDelta);
    _state.last = now;
    _state.delta = delta;
    _state.unscaledTime += _state.delta;
    _state.gameTime += _state.delta * _state.timeScale;
    ++_state.frameCount;
}

}  // namespace Engine
