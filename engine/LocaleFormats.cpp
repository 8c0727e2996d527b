/*
 * Turns the C library's LC_TIME texts into a LocaleInfo whose pictures use the picture letters.
 * Translate walks a strftime format and hands a PictureWriter each conversion as a token and every
 * other character as a literal. The writer quotes literal letters and quote characters, and its
 * Finish trims the outer blanks. LocaleFromLangInfo starts from English and takes over the AM/PM
 * strings and the complete name lists. It then derives the separators with SeparatorOf and checks
 * each picture by formatting sample values and parsing them back, falling back to plain numeric
 * pictures when that fails.
 */
#include "engine/LocaleFormats.h"

#include <initializer_list>

#include "engine/DateTimeText.h"

namespace vesperon {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Collects picture text, quoting literal characters that a picture would otherwise read as tokens.
class PictureWriter {
public:
    // Any open quoted run is closed first, so the token's letters count as picture letters rather
    // than literal text.
    void Token(std::string_view token) {
        Close();
        out_ += token;
    }
    // Consecutive letters share one double-quoted run: literals h, r and then a dot give "hr"
    // followed by a bare dot. An apostrophe joins a run that is already open. Outside a run, a
    // double quote is written wrapped in apostrophes and an apostrophe wrapped in double quotes.
    void Literal(char c) {
        if (IsAsciiLetter(c) || (c == '\'' && open_)) {
            if (!open_) out_ += '"';
            open_ = true;
            out_ += c;
            return;
        }
        Close();
        if (c == '"') {
            out_ += "'\"'";
        } else if (c == '\'') {
            out_ += "\"'\"";
        } else {
            out_ += c;
        }
    }
    // Blanks at either end are dropped, such as the one a left-out %Z leaves: "%H:%M %Z" gives
    // hh:nn without the trailing space.
    std::string Finish() {
        Close();
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        std::size_t begin = 0;
        std::size_t end = out_.size();
        while (begin < end && blank(out_[begin])) ++begin;
        while (end > begin && blank(out_[end - 1])) --end;
        return out_.substr(begin, end - begin);
    }

private:
    void Close() {
        if (open_) out_ += '"';
        open_ = false;
    }
    std::string out_;
    bool open_ = false;
};

// depth limits %r to one level of expansion: at 0 it translates ampmFormat in place, and a %r met
// inside that becomes the fixed hh:nn:ss ampm.
void Translate(PictureWriter& w, std::string_view format, std::string_view ampmFormat, int depth) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            w.Literal(format[i] == '\t' || format[i] == '\n' ? ' ' : format[i]);
            continue;
        }
        // GNU flags and width, then the E/O modifiers: only "no padding" matters to a picture.
        bool unpadded = false;
        // For "%-H", '-' sets unpadded and j stops at 'H', giving h; for "%_5M", both the '_' and
        // the width 5 are skipped, giving n.
        std::size_t j = i + 1;
        while (j < format.size() &&
               (format[j] == '-' || format[j] == '_' || format[j] == '0' || format[j] == '^' || format[j] == '#')) {
            unpadded = unpadded || format[j] == '-' || format[j] == '_';
            ++j;
        }
        while (j < format.size() && IsAsciiDigit(format[j])) ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
        // A format that ends inside a conversion (a lone '%' or flags only) stops here, and what
        // was written so far stays.
        if (j >= format.size()) return;
        i = j;
        const auto padded = [&](std::string_view two, std::string_view one) { w.Token(unpadded ? one : two); };
        switch (format[j]) {
        case 'H':
        case 'I': padded("hh", "h"); break;
        case 'k':
        case 'l': w.Token("h"); break;
        case 'M': padded("nn", "n"); break;
        case 'S': padded("ss", "s"); break;
        case 'p':
        case 'P': w.Token("ampm"); break;
        case 'T': w.Token("hh:nn:ss"); break;
        case 'R': w.Token("hh:nn"); break;
        case 'r':
            if (depth == 0) {
                Translate(w, ampmFormat, ampmFormat, depth + 1);
            } else {
                w.Token("hh:nn:ss ampm");
            }
            break;
        case 'd': padded("dd", "d"); break;
        case 'e': w.Token("d"); break;
        case 'm': padded("mm", "m"); break;
        case 'y':
        case 'g': w.Token("yy"); break;
        case 'Y':
        case 'G': w.Token("yyyy"); break;
        case 'b':
        case 'h': w.Token("mmm"); break;
        case 'B': w.Token("mmmm"); break;
        case 'a': w.Token("ddd"); break;
        case 'A': w.Token("dddd"); break;
        case 'D': w.Token("mm/dd/yy"); break;
        case 'F': w.Token("yyyy-mm-dd"); break;
        case 'n':
        case 't': w.Literal(' '); break;
        case '%': w.Literal('%'); break;
        default: break;  // time zone, week and day numbers, ...: nothing a picture can show
        }
    }
}

// The first character written between two numbers of a strftime format, or fallback.
char SeparatorOf(std::string_view format, char fallback) {
    // Only the first conversion is looked at: "%H.%M.%S" gives '.'. "%H h %M" gives the fallback,
    // because a blank, letter, digit, '%' or non-ASCII byte after the conversion is rejected.
    const std::size_t first = format.find('%');
    if (first == std::string_view::npos) return fallback;
    std::size_t j = first + 1;
    while (j < format.size() && !IsAsciiLetter(format[j])) ++j;  // flags, width
    if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
    if (j + 1 >= format.size()) return fallback;
    const char c = format[j + 1];
    if (c == '%' || c == ' ' || IsAsciiLetter(c) || IsAsciiDigit(c) || static_cast<unsigned char>(c) >= 0x80) {
        return fallback;
    }
    return c;
}

bool TimeRoundTrips(const LocaleInfo& l) {
    // An afternoon hour, single-digit fields and noon must all come back unchanged through the
    // long time text.
    for (const auto& [h, m, s] : {std::array{13, 45, 56}, std::array{0, 5, 9}, std::array{12, 0, 0}}) {
        const DateTime t = *TryEncodeTime(h, m, s, 0);
        const std::optional<DateTime> back = ParseTime(LongTimeText(t, l), l);
        if (!back || *back != t) return false;
    }
    return true;
}

bool DateRoundTrips(const LocaleInfo& l) {
    const DateTime d = *TryEncodeDate(2026, 11, 28);
    const std::optional<DateTime> back = ParseDate(ShortDateText(d, l), l, 2026);
    return back && *back == d;
}

// All or nothing: a single empty name keeps the English list whole, so one list never mixes the
// two languages.
template <std::size_t N>
void TakeNames(std::array<std::string, N>& into, const std::array<std::string, N>& from) {
    for (const std::string& name : from) {
        if (name.empty()) return;
    }
    into = from;
}

}  // namespace

std::string PictureFromStrftime(std::string_view format, std::string_view ampmFormat) {
    PictureWriter w;
    Translate(w, format, ampmFormat.empty() ? "%I:%M:%S %p" : ampmFormat, 0);
    return w.Finish();
}

LocaleInfo LocaleFromLangInfo(const LangInfoTexts& texts) {
    LocaleInfo l = LocaleInfo::English();
    l.amDesignator = texts.am;
    // A PM string without an AM string is dropped, so both stay empty for a 24-hour locale.
    l.pmDesignator = texts.am.empty() ? std::string() : texts.pm;
    TakeNames(l.longMonthNames, texts.months);
    TakeNames(l.shortMonthNames, texts.abbreviatedMonths);
    TakeNames(l.longDayNames, texts.days);
    TakeNames(l.shortDayNames, texts.abbreviatedDays);

    l.timeSeparator = SeparatorOf(texts.timeFormat, ':');
    l.longTimeFormat = PictureFromStrftime(texts.timeFormat, texts.timeFormatAmPm);
    const bool twelveHour = l.longTimeFormat.find("ampm") != std::string::npos;
    // An empty picture, or a 12-hour picture with no AM string to show, falls back to the 24-hour
    // hh:nn:ss with ':'.
    if (l.longTimeFormat.empty() || (twelveHour && l.amDesignator.empty())) {
        l.timeSeparator = ':';
        l.longTimeFormat = "hh:nn:ss";
    }
    // The second try keeps the 12-hour clock where the locale has an AM string; if even that does
    // not parse back, hh:nn:ss is used.
    if (!TimeRoundTrips(l)) {
        l.timeSeparator = ':';
        l.longTimeFormat = twelveHour && !l.amDesignator.empty() ? "h:nn:ss ampm" : "hh:nn:ss";
        if (!TimeRoundTrips(l)) l.longTimeFormat = "hh:nn:ss";
    }

    l.dateSeparator = SeparatorOf(texts.dateFormat, '/');
    l.shortDateFormat = PictureFromStrftime(texts.dateFormat);
    // An ISO date with '-' is the last resort for a date picture that is empty or does not parse
    // back.
    if (l.shortDateFormat.empty() || !DateRoundTrips(l)) {
        l.dateSeparator = '-';
        l.shortDateFormat = "yyyy-mm-dd";
    }
    return l;
}

}  // namespace vesperon
