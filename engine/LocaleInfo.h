#pragma once

#include <array>
#include <string>

#include "engine/DateTime.h"

namespace vesperon {

// What the user's locale says about writing dates and times. Pictures use the classic letters:
// h hh n nn s ss z zzz (time), d dd ddd dddd m mm mmm mmmm yy yyyy (date), am/pm ampm AM/PM,
// ':' the time separator, '/' the date separator, "..." and '...' literal text.
struct LocaleInfo {
    char timeSeparator = ':';
    char dateSeparator = '/';
    char decimalSeparator = '.';
    std::string amDesignator;  // empty where the locale uses a 24-hour clock
    std::string pmDesignator;
    std::string longTimeFormat = "hh:nn:ss";
    std::string shortDateFormat = "mm/dd/yy";
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 7> longDayNames;  // Sunday first
    std::array<std::string, 7> shortDayNames;

    // Fixed locales for tests and as a fallback: 12-hour English ("h:nn:ss AM/PM", "m/d/yyyy")
    // and 24-hour German ("hh:nn:ss", "dd.mm.yyyy" with '.' as the date separator).
    static LocaleInfo English();
    static LocaleInfo German();
};

}  // namespace vesperon
