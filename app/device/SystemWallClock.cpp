/*
 * Provides two wall clocks that count in whole seconds, one read from the system and one driven by
 * game time. Local time is held as UTC seconds plus the zone offset, and ParseLocal returns values
 * on that same scale, so the two can be compared directly.
 */
#include "app/device/SystemWallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/engine/core/Time.h"

namespace Game::Device {

std::int64_t SystemWallClock::UtcNow() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemWallClock::LocalNow() const {
    const std::int64_t utc = UtcNow();
    return utc + LocalOffset(utc);
}

std::int64_t SystemWallClock::LocalOffset(std::int64_t utc) {
    std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

std::optional<std::int64_t> SystemWallClock::ParseLocal(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Exactly six conversions may succeed: "2024-01-02T03:04:5x" has 19 characters, but its x
    // fills tail and makes seven.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Local fields are converted as if they were UTC, with no zone offset applied, which matches
    // LocalNow.
    const std::time_t asUtc = timegm(&tm);
    if (asUtc == static_cast<std::time_t>(-1)) return std::nullopt;
    // timegm normalises an impossible day (31 February); such a date is malformed.
    std::tm back{};
    gmtime_r(&asUtc, &back);
    // 31 February 2023 comes back as 3 March, so the day differs and the text is refused.
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
    return static_cast<std::int64_t>(asUtc);
}

ScriptedWallClock::ScriptedWallClock(std::int64_t localStart)
    : _localStart(localStart), _frameStart(Engine::Time::unscaledTime()) {}

std::int64_t ScriptedWallClock::LocalNow() const {
    const double ran = Engine::Time::unscaledTime() - _frameStart;
    // Only whole elapsed seconds count: after 2.9 s with a jump of 60 the clock stands at start +
    // 62.
    return _localStart + static_cast<std::int64_t>(std::floor(ran)) + _jumped;
}

std::int64_t ScriptedWallClock::UtcNow() const {
    const std::int64_t local = LocalNow();
    return local - SystemWallClock::LocalOffset(local);
}

}  // namespace Game::Device
