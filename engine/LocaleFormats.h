#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/LocaleInfo.h"

namespace vesperon {

// The LC_TIME texts as the C library gives them (nl_langinfo), before any translation.
struct LangInfoTexts {
    std::string timeFormat;      // T_FMT
    std::string timeFormatAmPm;  // T_FMT_AMPM, what %r stands for
    std::string dateFormat;      // D_FMT
    std::string am;              // AM_STR, empty where the locale has a 24-hour clock only
    std::string pm;              // PM_STR
    std::array<std::string, 12> months;
    std::array<std::string, 12> abbreviatedMonths;
    std::array<std::string, 7> days;  // Sunday first
    std::array<std::string, 7> abbreviatedDays;
};

// Translates a strftime format into the picture letters ("%H:%M:%S" -> "hh:nn:ss"). Literal letters
// are quoted; conversions a picture cannot show (time zone, week number ...) are left out.
std::string PictureFromStrftime(std::string_view format, std::string_view ampmFormat = "%I:%M:%S %p");

// Builds the locale from those texts. Where the locale has no AM string the long time is on the
// 24-hour clock. Formats whose texts could not be parsed back are replaced by plain numeric ones,
// so a stored due time is always readable. Missing names are taken from English.
LocaleInfo LocaleFromLangInfo(const LangInfoTexts& texts);

}  // namespace vesperon
