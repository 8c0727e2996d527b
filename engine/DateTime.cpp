/*
 * Converts between DateTime's millisecond count and calendar dates and times of day. Dates go
 * through a day count from 1970-01-01, which kEpochOffsetDays shifts onto the DateTime zero. Times
 * are split from the milliseconds within a day. The Try functions check every field and give
 * nothing rather than an out-of-range value, while the Decode functions and DayOfWeek accept any
 * value.
 */
#include "engine/DateTime.h"

namespace vesperon {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before, so a leap day always falls
    // at the end of a counted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffsetDays = DaysFromCivil(1899, 12, 30);
// With this offset TryEncodeDate(1899, 12, 30) gives DateTime 0, and DecodeDate of 0 gives that
// date back.
static_assert(kEpochOffsetDays == -25569);

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> TryEncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return DateTime::FromDays(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kEpochOffsetDays);
}

std::optional<DateTime> TryEncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    return DateTime{((hour * 60LL + minute) * 60 + second) * 1000 + millisecond};
}

CivilDate DecodeDate(DateTime value) { return CivilFromDays(value.Days() + kEpochOffsetDays); }

// A value of 45,296,789 milliseconds into the day decodes as 12:34:56.789.
CivilTime DecodeTime(DateTime value) {
    const std::int64_t ms = value.MsOfDay();
    return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

int DayOfWeek(DateTime value) {
    // Day 0 (1899-12-30) was a Saturday.
    const std::int64_t r = ((value.Days() + 6) % 7 + 7) % 7;
    return static_cast<int>(r) + 1;
}

}  // namespace vesperon
