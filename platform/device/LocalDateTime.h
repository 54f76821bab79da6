#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

#include "platform/device/IWallClock.h"

namespace Platform {

// A date and time on the local wall clock, as 100-nanosecond ticks since
// 0001-01-01 00:00 (the notification file's unit). Conversions to and from
// the system clock go through the machine's time zone.
struct LocalDateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    // Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

    std::int64_t Ticks = 0;

    static LocalDateTime FromTicks(std::int64_t ticks) { return LocalDateTime{ticks}; }
    // Year 1..9999, month 1..12, day 1..31.
    static LocalDateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static LocalDateTime FromSystemTime(std::chrono::system_clock::time_point time);
    // Seconds since 1970-01-01 00:00 local time (IWallClock::LocalNow).
    static LocalDateTime FromLocalSeconds(std::int64_t seconds) { return {kUnixEpochTicks + seconds * kTicksPerSecond}; }
    std::chrono::system_clock::time_point ToSystemTime() const;

    LocalDateTime AddSeconds(double seconds) const;
    LocalDateTime AddDays(int days) const { return {Ticks + days * kTicksPerDay}; }

    struct Civil {
        int Year, Month, Day, Hour, Minute, Second;
    };
    Civil ToCivil() const;
    // "2026-12-28T06:25:00"
    std::string ToIsoString() const;
    // "2026-12-28 06:25:00", the calendar form of the desktop's timers
    std::string ToCalendarString() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// "Now" on a wall clock, as a local date and time.
inline LocalDateTime LocalNow(const IWallClock& clock) { return LocalDateTime::FromLocalSeconds(clock.LocalNow()); }
// "Now" on a clock that may be missing (the system's clock then).
inline LocalDateTime LocalNow(const IWallClock* clock) {
    return clock ? LocalNow(*clock) : LocalDateTime::FromSystemTime(std::chrono::system_clock::now());
}

}  // namespace Platform
