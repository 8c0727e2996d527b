#pragma once

#include <cstdint>
#include <optional>

namespace vesperon {

inline constexpr std::int64_t kMsPerDay = 86'400'000;

// A moment of local clock time, held exactly: milliseconds since 30 December 1899 00:00,
// the zero of the classic date-time scale (whole days plus the time of day as a fraction).
// A time of day alone has Days() == 0; a date alone has MsOfDay() == 0.
struct DateTime {
    std::int64_t ms = 0;

    static constexpr DateTime FromDays(std::int64_t days) { return {days * kMsPerDay}; }
    static constexpr DateTime FromDaysAndMs(std::int64_t days, std::int64_t msOfDay) {
        return {days * kMsPerDay + msOfDay};
    }
    constexpr std::int64_t Days() const { return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay); }
    constexpr std::int64_t MsOfDay() const { return ms - Days() * kMsPerDay; }
    constexpr DateTime DateOnly() const { return FromDays(Days()); }
    constexpr DateTime TimeOnly() const { return {MsOfDay()}; }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;
};

struct CivilDate {
    int year = 1899;
    int month = 12;  // 1 to 12
    int day = 30;    // 1 to 31
};

struct CivilTime {
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Gives nothing for a date outside years 1 to 9999 or a day that the month does not have.
std::optional<DateTime> TryEncodeDate(int year, int month, int day);
// Gives nothing outside 0:00:00.000 to 23:59:59.999.
std::optional<DateTime> TryEncodeTime(int hour, int minute, int second, int millisecond);

CivilDate DecodeDate(DateTime value);
CivilTime DecodeTime(DateTime value);

// 1 = Sunday, 2 = Monday, ... 7 = Saturday.
int DayOfWeek(DateTime value);

}  // namespace vesperon
