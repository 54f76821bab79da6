/*
 * Converts between tick counts, calendar fields and the system clock. Calendar work goes through a
 * day number counted from 1970-01-01, computed with integer arithmetic alone, while only the two
 * system clock conversions consult the time zone. Divisions that may meet negative values round
 * down, so times before 1970 still split into a whole part and a non-negative remainder.
 */
#include "platform/device/LocalDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Platform {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before. 1970-01-01 thus becomes year 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence
// day 1, month 1 and, after the January correction, year 1970.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Plain division rounds toward zero; this rounds down. -7 / 2 is -3, but FloorDiv(-7, 2) is -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// The time of day is simply added to the day's ticks, so hour 24 lands on 00:00 of the next day.
LocalDateTime LocalDateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    std::int64_t seconds = (static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second;
    return {kUnixEpochTicks + days * kTicksPerDay + seconds * kTicksPerSecond};
}

LocalDateTime LocalDateTime::FromSystemTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(time.time_since_epoch()).count();
    // One nanosecond before the epoch gives whole = -1 and a remainder of 999,999,999, hence
    // 9,999,999 ticks. localtime_r knows only whole seconds, so the fraction is added back
    // afterwards; anything under 100 ns is dropped.
    std::int64_t whole = FloorDiv(sinceEpoch, 1'000'000'000);
    std::int64_t fractionTicks = (sinceEpoch - whole * 1'000'000'000) / 100;
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm local{};
    localtime_r(&t, &local);
    LocalDateTime civil =
        FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return {civil.Ticks + fractionTicks};
}

std::chrono::system_clock::time_point LocalDateTime::ToSystemTime() const {
    Civil c = ToCivil();
    std::tm local{};
    local.tm_year = c.Year - 1900;
    local.tm_mon = c.Month - 1;
    local.tm_mday = c.Day;
    local.tm_hour = c.Hour;
    local.tm_min = c.Minute;
    local.tm_sec = c.Second;
    local.tm_isdst = -1;  // let the zone decide
    // A local time that occurs twice when clocks go back is ambiguous, and mktime picks one, so a
    // round trip from FromSystemTime may differ by the shift.
    std::time_t t = std::mktime(&local);
    std::int64_t fraction = Ticks - FloorDiv(Ticks, kTicksPerSecond) * kTicksPerSecond;
    return std::chrono::system_clock::from_time_t(t) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(fraction * 100));
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest tick, so 0.5 adds 5,000,000 ticks; negative values go back in time.
    return {Ticks + static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)))};
}

LocalDateTime::Civil LocalDateTime::ToCivil() const {
    std::int64_t days = FloorDiv(Ticks, kTicksPerDay);
    std::int64_t secondsOfDay = (Ticks - days * kTicksPerDay) / kTicksPerSecond;
    Civil c{};
    // Ticks count days from year 1 but CivilFromDays counts from 1970, and 719,162 days lie
    // between the two.
    CivilFromDays(days - 719'162, c.Year, c.Month, c.Day);
    c.Hour = static_cast<int>(secondsOfDay / 3600);
    c.Minute = static_cast<int>(secondsOfDay / 60 % 60);
    c.Second = static_cast<int>(secondsOfDay % 60);
    return c;
}

std::string LocalDateTime::ToIsoString() const {
    Civil c = ToCivil();
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second);
    return text;
}

std::string LocalDateTime::ToCalendarString() const {
    std::string iso = ToIsoString();
    // Index 10 is the 'T' as long as the year has four digits, which holds for years 1 to 9999.
    iso[10] = ' ';
    return iso;
}

}  // namespace Platform
