/*
 * Turns DateTime values into text by a picture of letter runs, and reads typed times and dates
 * back into DateTime values, both driven by a LocaleInfo's separators, names and designators.
 * Format walks the picture once: quoted text is copied literally, ':' and '/' become the locale's
 * separators, and each run of one letter picks a field and its width. ParseTime and ParseDate read
 * by hand with SkipBlanks and ReadNumber and reject any text left over. They leave range checks to
 * TryEncodeTime and TryEncodeDate.
 */
#include "engine/DateTimeText.h"

#include <cstdint>

namespace vesperon {
namespace {

// ASCII only, whatever the process locale: picture letters and designators compare byte by byte otherwise.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[i]) != Upper(prefix[i])) return false;
    }
    return true;
}

// Pads with zeros up to minDigits but never cuts: 7 with two digits gives "07", and 2026 with two
// gives "2026".
void AppendNumber(std::string& out, std::int64_t value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// The length of the am/pm token at the start of rest, or 0.
std::size_t AmPmTokenLength(std::string_view rest) {
    if (StartsWithNoCase(rest, "am/pm")) return 5;
    if (StartsWithNoCase(rest, "ampm")) return 4;
    if (StartsWithNoCase(rest, "a/p")) return 3;
    return 0;
}

// Whether the picture holds an am/pm token outside quotes: its hours are then on the 12-hour clock.
bool UsesTwelveHourClock(std::string_view picture) {
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        // Quoted text is skipped, and after an unclosed quote nothing more is searched, matching
        // Format, which copies the rest of such a picture as literal text.
        if (c == '"' || c == '\'') {
            const std::size_t close = picture.find(c, i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (AmPmTokenLength(picture.substr(i)) != 0) {
            return true;
        }
    }
    return false;
}

std::size_t RunLength(std::string_view picture, std::size_t at) {
    std::size_t n = 1;
    while (at + n < picture.size() && Upper(picture[at + n]) == Upper(picture[at])) ++n;
    return n;
}

void Format(std::string& out, std::string_view picture, DateTime value, const LocaleInfo& locale, int depth) {
    const CivilDate date = DecodeDate(value);
    const CivilTime time = DecodeTime(value);
    // Decided once for the whole picture, so hours that come before a later am/pm token are
    // already on the 12-hour clock.
    const bool twelveHour = UsesTwelveHourClock(picture);
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '"' || c == '\'') {
            std::size_t close = picture.find(c, i + 1);
            if (close == std::string_view::npos) close = picture.size();
            out.append(picture.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == ':') {
            out += locale.timeSeparator;
            ++i;
            continue;
        }
        if (c == '/') {
            out += locale.dateSeparator;
            ++i;
            continue;
        }
        char token = Upper(c);
        if (token < 'A' || token > 'Z') {
            out += c;
            ++i;
            continue;
        }
        // An m run right after an h run means minutes. lastLetter survives separators and other
        // non-letters, which continue before it is set, so in "hh:mm" and "h mm" the m run is
        // minutes while in "mm/dd" it is the month.
        if (token == 'M' && lastLetter == 'H') token = 'N';
        std::size_t count = RunLength(picture, i);
        switch (token) {
        case 'H': {
            int hour = time.hour;
            // Hour 0 shows as 12, hours 13 to 23 as 1 to 11, and 12 stays 12.
            if (twelveHour) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
            AppendNumber(out, hour, count == 1 ? 1 : 2);
            break;
        }
        case 'N': AppendNumber(out, time.minute, count == 1 ? 1 : 2); break;
        case 'S': AppendNumber(out, time.second, count == 1 ? 1 : 2); break;
        // One or two z give the milliseconds unpadded, three or more pad to three: 7 ms is "7" or
        // "007".
        case 'Z': AppendNumber(out, time.millisecond, count <= 2 ? 1 : 3); break;
        case 'Y':
            // Up to two y give the last two digits, 2026 as "26"; three or more give four digits.
            if (count <= 2) {
                AppendNumber(out, date.year % 100, 2);
            } else {
                AppendNumber(out, date.year, 4);
            }
            break;
        case 'M':
            if (count <= 2) {
                AppendNumber(out, date.month, static_cast<int>(count));
            } else {
                // Exactly three m give the short name, four or more the long name, picked by month
                // - 1.
                const auto& names = count == 3 ? locale.shortMonthNames : locale.longMonthNames;
                out += names[static_cast<std::size_t>(date.month - 1)];
            }
            break;
        case 'D':
            if (count <= 2) {
                AppendNumber(out, date.day, static_cast<int>(count));
            } else if (count <= 4) {
                const auto& names = count == 3 ? locale.shortDayNames : locale.longDayNames;
                out += names[static_cast<std::size_t>(DayOfWeek(value) - 1)];
            } else if (depth == 0) {
                Format(out, locale.shortDateFormat, value, locale, depth + 1);
            }
            break;
        // At 14:00, "am/pm" gives "pm" and "AM/PM" gives "PM". "ampm" gives the locale's
        // designator and "a/p" the single letter "p". An a that starts no token is copied as is,
        // one character at a time.
        case 'A': {
            const std::size_t length = AmPmTokenLength(picture.substr(i));
            const bool pm = time.hour >= 12;
            if (length == 5) {  // am/pm: the two letters as the picture writes them
                out.append(picture.substr(i + (pm ? 3 : 0), 2));
            } else if (length == 4) {
                out += pm ? locale.pmDesignator : locale.amDesignator;
            } else if (length == 3) {
                out += picture[i + (pm ? 2 : 0)];
            } else {
                out += c;
            }
            count = length == 0 ? 1 : length;
            break;
        }
        default: out.append(picture.substr(i, count)); break;
        }
        lastLetter = token;
        i += count;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
}

// Reads up to maxDigits decimal digits (at least one); more digits make the text invalid.
std::optional<int> ReadNumber(std::string_view text, std::size_t& at, std::size_t maxDigits) {
    std::size_t digits = 0;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // More digits than allowed fail instead of stopping: "123" read for two digits gives
        // nothing, not 12.
        if (++digits > maxDigits) return std::nullopt;
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace

std::string FormatDateTime(std::string_view picture, DateTime value, const LocaleInfo& locale) {
    std::string out;
    Format(out, picture, value, locale, 0);
    return out;
}

std::string LongTimeText(DateTime value, const LocaleInfo& locale) {
    return FormatDateTime(locale.longTimeFormat, value, locale);
}

std::string ShortDateText(DateTime value, const LocaleInfo& locale) {
    return FormatDateTime(locale.shortDateFormat, value, locale);
}

std::string SlashDateText(DateTime value) {
    // Only the date separator matters here, since the picture has no names, designators or ':', so
    // the text is month, day and four-digit year between slashes whatever the user's locale.
    LocaleInfo slashes;
    slashes.dateSeparator = '/';
    return FormatDateTime("mm/dd/yyyy", value, slashes);
}

std::string LongDateText(DateTime value, const LocaleInfo& locale) {
    return FormatDateTime("mmmm dd, yyyy", value, locale);
}

// The longest matching candidate wins, and at equal length the earlier one, so the locale's own
// designators come before the English AM and PM.
DayHalf MatchDesignator(std::string_view rest, const LocaleInfo& locale, std::size_t& length) {
    const std::pair<std::string_view, DayHalf> candidates[] = {{locale.amDesignator, DayHalf::Am},
                                                               {locale.pmDesignator, DayHalf::Pm},
                                                               {"AM", DayHalf::Am},
                                                               {"PM", DayHalf::Pm}};
    DayHalf found = DayHalf::None;
    length = 0;
    for (const auto& [text, half] : candidates) {
        if (text.size() > length && StartsWithNoCase(rest, text)) {
            found = half;
            length = text.size();
        }
    }
    return found;
}

std::optional<DateTime> ParseTime(std::string_view text, const LocaleInfo& locale) {
    std::size_t at = 0;
    std::size_t length = 0;
    SkipBlanks(text, at);
    // A designator may lead, as in "PM 3:15", or trail, as in "3:15 PM"; the trailing one is
    // looked for only when none led.
    DayHalf half = MatchDesignator(text.substr(at), locale, length);
    at += length;
    SkipBlanks(text, at);

    const std::optional<int> hour = ReadNumber(text, at, 2);
    if (!hour) return std::nullopt;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    const auto separator = [&](char wanted) {
        std::size_t probe = at;
        SkipBlanks(text, probe);
        if (probe < text.size() && text[probe] == wanted) {
            at = probe + 1;
            SkipBlanks(text, at);
            return true;
        }
        return false;
    };
    // Minutes come only after hours, seconds after minutes and milliseconds after seconds, so "3"
    // alone reads as 3:00:00.000.
    if (separator(locale.timeSeparator)) {
        const std::optional<int> m = ReadNumber(text, at, 2);
        if (!m) return std::nullopt;
        minute = *m;
        if (separator(locale.timeSeparator)) {
            const std::optional<int> s = ReadNumber(text, at, 2);
            if (!s) return std::nullopt;
            second = *s;
            if (separator(locale.decimalSeparator)) {
                const std::optional<int> z = ReadNumber(text, at, 3);
                if (!z) return std::nullopt;
                millisecond = *z;
            }
        }
    }
    SkipBlanks(text, at);
    if (half == DayHalf::None) {
        half = MatchDesignator(text.substr(at), locale, length);
        at += length;
        SkipBlanks(text, at);
    }
    if (at != text.size()) return std::nullopt;

    int h = *hour;
    if (half != DayHalf::None) {
        // With a designator the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 3 PM gives
        // 15. Without one, the hour goes to TryEncodeTime as read, on the 24-hour clock.
        if (h < 1 || h > 12) return std::nullopt;
        if (h == 12) h = 0;
        if (half == DayHalf::Pm) h += 12;
    }
    return TryEncodeTime(h, minute, second, millisecond);
}

std::optional<DateTime> ParseDate(std::string_view text, const LocaleInfo& locale, int currentYear) {
    // The order of the three numbers follows the first day, month and year letters of the format.
    std::string order;
    std::string_view format = locale.shortDateFormat;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        const char token = Upper(c);
        if ((token == 'D' || token == 'M' || token == 'Y') && order.find(token) == std::string::npos) {
            order += token;
        }
    }
    // Unless the format names all three of day, month and year, the order is MDY; "dd.mm.yyyy"
    // gives DMY.
    if (order.size() != 3) order = "MDY";

    int day = 0;
    int month = 0;
    int year = 0;
    std::size_t yearDigits = 0;
    std::size_t at = 0;
    for (std::size_t field = 0; field < 3; ++field) {
        SkipBlanks(text, at);
        if (field > 0) {
            if (at >= text.size() || text[at] != locale.dateSeparator) return std::nullopt;
            ++at;
            SkipBlanks(text, at);
        }
        const std::size_t start = at;
        const std::optional<int> number = ReadNumber(text, at, order[field] == 'Y' ? 4 : 2);
        if (!number) return std::nullopt;
        switch (order[field]) {
        case 'D': day = *number; break;
        case 'M': month = *number; break;
        default:
            year = *number;
            // yearDigits counts the digits as typed, so "0026" is taken as year 26, while "26"
            // goes through the century window.
            yearDigits = at - start;
            break;
        }
    }
    SkipBlanks(text, at);
    if (at != text.size()) return std::nullopt;

    if (yearDigits <= 2) {
        // The century window: the hundred years from 50 before the current year.
        year += currentYear - currentYear % 100;
        // For current year 2040 the base is 2000 and the window 1990 to 2089: "40" stays 2040,
        // "89" gives 2089, and "90" gives 2090 and then 1990.
        if (year < currentYear - 50) year += 100;
        if (year > currentYear + 49) year -= 100;
    }
    return TryEncodeDate(year, month, day);
}

}  // namespace vesperon
