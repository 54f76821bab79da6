#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Platform::Backend {

// When a call happens: the instant, and the calendar day on the device's
// local clock (days since 1970-01-01), which the daily reward counts in.
struct CallTime {
    std::int64_t UnixSeconds = 0;
    std::int64_t LocalDay = 0;

    // The device's local time zone (the process's TZ).
    static CallTime At(std::chrono::system_clock::time_point now);
    static CallTime Now() { return At(std::chrono::system_clock::now()); }
    // From a clock's UTC seconds and its local seconds (UTC plus the zone's offset).
    static CallTime FromSeconds(std::int64_t utcSeconds, std::int64_t localSeconds);
};

// The wall clock the backend client reads at each call, on the main thread;
// the app passes its own (the drive mode sets it), for example
//   [clock] { return CallTime::FromSeconds(clock->UtcNow(), clock->LocalNow()); }
using WallClock = std::function<CallTime()>;

}  // namespace Platform::Backend
