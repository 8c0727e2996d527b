#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"
#include "engine/LocaleInfo.h"

// Dates and times written and read with the pictures of a locale (see LocaleInfo).
namespace vesperon {

// Formats a moment with a picture, as described above. An 'm' or 'mm' right after an hour token means
// minutes; an am/pm token anywhere puts the hours on the 12-hour clock; "am/pm" and "a/p" give the letters
// as the picture writes them, "ampm" the locale's designators; "ddddd" gives the short date.
std::string FormatDateTime(std::string_view picture, DateTime value, const LocaleInfo& locale);

// The time of day in the locale's long time format; the date in its short date format.
std::string LongTimeText(DateTime value, const LocaleInfo& locale);
std::string ShortDateText(DateTime value, const LocaleInfo& locale);

// "mm/dd/yyyy" with literal slashes whatever the locale's separator.
std::string SlashDateText(DateTime value);
// "mmmm dd, yyyy" with the locale's month name.
std::string LongDateText(DateTime value, const LocaleInfo& locale);

enum class DayHalf { None, Am, Pm };

// Matches an am/pm designator at the start of rest: the locale's or "AM"/"PM", in any case; the
// longest that matches wins, its length in length (0 and None when none does).
DayHalf MatchDesignator(std::string_view rest, const LocaleInfo& locale, std::size_t& length);

// Parses a time of day: optional designator (the locale's or "AM"/"PM", any case) before or after,
// blanks around the parts, hours[:minutes[:seconds[.milliseconds]]], nothing else. With a
// designator the hour is 1 to 12, without 0 to 23. Gives a value with Days() == 0.
std::optional<DateTime> ParseTime(std::string_view text, const LocaleInfo& locale);

// Parses a date written in the locale's short date format (the order of day, month and year is
// taken from the format; a two-digit year is placed in the century window around now's year).
std::optional<DateTime> ParseDate(std::string_view text, const LocaleInfo& locale, int currentYear);

}  // namespace vesperon
