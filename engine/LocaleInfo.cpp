#include "engine/LocaleInfo.h"

#include <cstdio>

namespace vesperon {

// Placeholder until the picture formatter and the time parser land.
LocaleInfo LocaleInfo::English() { return {}; }
LocaleInfo LocaleInfo::German() { return {}; }

std::string FormatDateTime(std::string_view, DateTime, const LocaleInfo&) { return {}; }

std::string LongTimeText(DateTime value, const LocaleInfo&) {
    const CivilTime t = DecodeTime(value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buffer;
}

std::string ShortDateText(DateTime value, const LocaleInfo&) { return SlashDateText(value); }

std::string SlashDateText(DateTime value) {
    const CivilDate d = DecodeDate(value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.month, d.day, d.year);
    return buffer;
}

std::string LongDateText(DateTime value, const LocaleInfo&) { return SlashDateText(value); }

std::optional<DateTime> ParseTime(std::string_view, const LocaleInfo&) { return std::nullopt; }
std::optional<DateTime> ParseDate(std::string_view, const LocaleInfo&, int) { return std::nullopt; }

}  // namespace vesperon
