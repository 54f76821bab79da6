#include "platform/backend/CallTime.h"

#include <ctime>

namespace Platform::Backend {

CallTime CallTime::At(std::chrono::system_clock::time_point now) {
    CallTime time;
    time.UnixSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(time.UnixSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Days from the civil date, independent of the zone's offset.
    std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    time.LocalDay = std::chrono::sys_days(date).time_since_epoch().count();
    return time;
}

CallTime CallTime::FromSeconds(std::int64_t utcSeconds, std::int64_t localSeconds) {
    CallTime time;
    time.UnixSeconds = utcSeconds;
    // Floor division, so that local times before 1970 still land on their day.
    time.LocalDay = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
    return time;
}

}  // namespace Platform::Backend
