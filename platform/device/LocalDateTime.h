#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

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

// Where "now" on the wall clock comes from: the system, or a clock the
// drive mode and the tests set. Main thread only.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    LocalDateTime LocalNow() const { return LocalDateTime::FromSystemTime(Now()); }
};

class SystemWallClock final : public IWallClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(std::chrono::system_clock::time_point now = std::chrono::system_clock::now())
        : _now(now) {}
    std::chrono::system_clock::time_point Now() const override { return _now; }
    void Set(std::chrono::system_clock::time_point now) { _now = now; }
    void SetLocal(LocalDateTime now) { _now = now.ToSystemTime(); }
    void Advance(double seconds) {
        _now += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    std::chrono::system_clock::time_point _now;
};

}  // namespace Platform
