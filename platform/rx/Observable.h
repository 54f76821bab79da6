#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/core/Disposable.h"

namespace Platform {

// Which clock a timer follows: game time (slowed and paused with the time
// scale) or unscaled time.
enum class TimeMode { Scaled, Unscaled };

// Frame-driven streams: every-frame callbacks, change watching, one-shot and
// repeating timers, all read from Engine::Time and advanced by Update once per
// frame (the runtime's frame steps). Every subscription is a disposable
// handle; a subscription made during Update first runs on the next frame. A
// callback that throws is logged and its subscription ends. Main thread only.
class Observable {
public:
    // Called on every frame.
    static Engine::DisposablePtr EveryUpdate(std::function<void()> onFrame);

    // Reads the value every frame and reports each change (and, when
    // publishCurrent is set, the current value at once).
    template <class T>
    static Engine::DisposablePtr ObserveEveryValueChanged(std::function<T()> read,
                                                          std::function<void(const T&)> onChanged,
                                                          bool publishCurrent = true) {
        auto last = std::make_shared<T>(read());
        if (publishCurrent) onChanged(*last);
        return EveryUpdate([read = std::move(read), onChanged = std::move(onChanged), last] {
            T value = read();
            if (value == *last) return;
            *last = value;
            onChanged(value);
        });
    }

    // Calls onDone once, on the first frame at which `seconds` have passed.
    static Engine::DisposablePtr Timer(double seconds, std::function<void()> onDone, TimeMode mode = TimeMode::Scaled);
    // Calls onTick(0), onTick(1), ... every `seconds` (on each frame for a
    // period of zero or less). A long frame makes up the ticks it covered.
    static Engine::DisposablePtr Interval(double seconds, std::function<void(std::int64_t)> onTick,
                                          TimeMode mode = TimeMode::Scaled);

    // The frame step.
    static void Update();
    static std::size_t ActiveCount();
    // For tests: drops every subscription.
    static void ResetForTesting();
};

}  // namespace Platform
