#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

// Where seconds come from. The real clock reads the steady clock; tests use
// ManualClock and advance it themselves.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public IClock {
public:
    double Now() const override;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0.0;
};

// Frame time, read by everything that animates. Main thread only.
class Time {
public:
    static float deltaTime() { return static_cast<float>(_state.delta * _state.timeScale); }
    static float unscaledDeltaTime() { return static_cast<float>(_state.delta); }
    static double time() { return _state.gameTime; }                   // scaled seconds since start
    static double unscaledTime() { return _state.unscaledTime; }
    static double realtimeSinceStartup();                              // wall seconds, read now
    static std::int64_t frameCount() { return _state.frameCount; }
    static float timeScale() { return static_cast<float>(_state.timeScale); }
    static void SetTimeScale(double scale) { _state.timeScale = scale; }
    // Longest step a single frame may report (a stall does not leap animations).
    static void SetMaximumDeltaTime(double seconds) { _state.maxDelta = seconds; }

    // Called by the main loop at the start of every frame.
    static void BeginFrame();

    // Replaces the clock (nullptr restores the steady clock) and restarts time at zero.
    static void UseClock(std::shared_ptr<IClock> clock);
    // Convenience for tests: a fresh ManualClock installed and returned.
    static std::shared_ptr<ManualClock> UseManualClock();

private:
    struct State {
        std::shared_ptr<IClock> clock;
        double start = 0.0;
        double last = 0.0;
        double delta = 0.0;
        double gameTime = 0.0;
        double unscaledTime = 0.0;
        double timeScale = 1.0;
        double maxDelta = 1.0 / 3.0;
        std::int64_t frameCount = 0;
        bool started = false;
    };
    static State _state;
};

}  // namespace Engine
