#pragma once

#include <cstdint>

namespace Platform {

// The device's wall clock, the one "now" of every service (reminders, daily
// rewards, the backend). Seconds since the Unix epoch; the local time is the
// UTC time plus the zone's offset at that moment. Main thread only.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::int64_t UtcNow() const = 0;
    // Local time as seconds since 1970-01-01 00:00 local (UtcNow plus the zone offset).
    virtual std::int64_t LocalNow() const = 0;
};

}  // namespace Platform
