/*
 * Checks the text side of the date and time engine: picture formatting, fixed locale texts, time
 * and date parsing, strftime conversion and building a LocaleInfo from langinfo texts. Most tests
 * run tables under the English and German factory locales, and some copy one and change a field to
 * show what follows from it. ReadsBackEveryLongTimeText ties formatting to parsing: whatever
 * LongTimeText writes, ParseTime must read back unchanged.
 */
#include "engine/LocaleInfo.h"

#include <gtest/gtest.h>

#include "engine/DateTimeText.h"
#include "engine/LocaleFormats.h"

namespace vesperon {
namespace {

// Adds the date's ms to the time of day's ms; both optionals are dereferenced unchecked, so only
// valid fields may be passed.
DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return {TryEncodeDate(y, mo, d)->ms + TryEncodeTime(h, mi, s, ms)->ms};
}

// Milliseconds since midnight: 13:00:00 is 13 × 3,600,000 = 46,800,000.
std::int64_t TimeMs(int h, int mi, int s, int ms = 0) { return TryEncodeTime(h, mi, s, ms)->ms; }

TEST(FormatDateTime, PictureLetters) {
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    const DateTime midnight = At(2026, 12, 16, 0, 5, 7, 9);  // a Wednesday
    const DateTime noon = At(2026, 12, 16, 12, 0, 0);
    const DateTime afternoon = At(2026, 12, 16, 13, 45, 56, 250);
    const DateTime lastMs = At(2026, 3, 1, 23, 59, 59, 999);  // a Sunday
    struct Case {
        const char* picture;
        DateTime value;
        const char* english;
        const char* german;
    };
    // Any AM/PM, am/pm, A/P, a/p or ampm puts h and hh on the 12-hour clock, so midnight reads 12
    // and 13:45 reads 1 or 01. The fixed designators keep the picture's letter case in both
    // locales, while ampm prints the locale's designator, which is empty in German. An m after an
    // hour means minutes, quoted text is copied, an unclosed quote runs to the end, and letters
    // with no meaning pass as they are.
    const Case cases[] = {
        {"h:nn:ss AM/PM", midnight, "12:05:07 AM", "12:05:07 AM"},
        {"h:nn:ss AM/PM", noon, "12:00:00 PM", "12:00:00 PM"},
        {"h:nn:ss AM/PM", afternoon, "1:45:56 PM", "1:45:56 PM"},
        {"h:nn:ss AM/PM", lastMs, "11:59:59 PM", "11:59:59 PM"},
        {"hh:mm", afternoon, "13:45", "13:45"},  // m after an hour means minutes
        {"hh:mm:ss am/pm", afternoon, "01:45:56 pm", "01:45:56 pm"},
        {"H A/P", midnight, "12 A", "12 A"},
        {"h a/p", afternoon, "1 p", "1 p"},
        {"hh:nn ampm", afternoon, "01:45 PM", "01:45 "},
        {"hh:nn ampm", midnight, "12:05 AM", "12:05 "},
        {"Am/Pm h", noon, "Pm 12", "Pm 12"},
        {"n nn s ss", midnight, "5 05 7 07", "5 05 7 07"},
        {"z zzz", midnight, "9 009", "9 009"},
        {"d dd ddd dddd", lastMs, "1 01 Sun Sunday", "1 01 So Sonntag"},
        {"m mm mmm mmmm", lastMs, "3 03 Mar March", "3 03 M\xC3\xA4r M\xC3\xA4rz"},
        {"yy yyyy", At(2005, 1, 2, 0, 0, 0), "05 2005", "05 2005"},
        {"dd/mm/yyyy", lastMs, "01/03/2026", "01.03.2026"},
        {"ddddd", lastMs, "3/1/2026", "01.03.2026"},
        {"\"h:m\" 'dd' hh", afternoon, "h:m dd 13", "h:m dd 13"},
        {"\"Date:\" hh:mm:ss AM/PM   dddd\", \" mmmm d, yyyy", afternoon,
         "Date: 01:45:56 PM   Wednesday,  December 16, 2026", "Date: 01:45:56 PM   Mittwoch,  Dezember 16, 2026"},
        {"x-q#", noon, "x-q#", "x-q#"},
        {"'unclosed", noon, "unclosed", "unclosed"},
    };
    // The '/' in a picture prints as the locale's date separator, hence the German dots, and ddddd
    // prints the locale's short date.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTime(c.picture, c.value, en), c.english) << c.picture;
        EXPECT_EQ(FormatDateTime(c.picture, c.value, de), c.german) << c.picture;
    }
    // ':' likewise prints the time separator, so changing only that field turns 12:05:07 into
    // 12.05.07.
    LocaleInfo dots = LocaleInfo::German();
    dots.timeSeparator = '.';
    EXPECT_EQ(FormatDateTime("h:nn:ss AM/PM", midnight, dots), "12.05.07 AM");
}

// English long times use the 12-hour clock without a leading zero on the hour, German ones 24
// hours with zeros; English short dates drop leading zeros too. SlashDateText takes no locale and
// pads month and day, and LongDateText writes the month name, a two-digit day and the year.
TEST(FormatDateTime, LocaleTexts) {
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    struct Case {
        DateTime value;
        const char* enTime;
        const char* enDate;
        const char* deTime;
        const char* deDate;
        const char* slash;
        const char* enLong;
    };
    const Case cases[] = {
        {At(2026, 12, 16, 0, 0, 0), "12:00:00 AM", "12/16/2026", "00:00:00", "16.12.2026", "12/16/2026",
         "December 16, 2026"},
        {At(2026, 12, 16, 11, 59, 59, 999), "11:59:59 AM", "12/16/2026", "11:59:59", "16.12.2026", "12/16/2026",
         "December 16, 2026"},
        {At(2028, 2, 29, 12, 0, 0), "12:00:00 PM", "2/29/2028", "12:00:00", "29.02.2028", "02/29/2028",
         "February 29, 2028"},
        {At(2027, 1, 1, 21, 7, 3), "9:07:03 PM", "1/1/2027", "21:07:03", "01.01.2027", "01/01/2027",
         "January 01, 2027"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongTimeText(c.value, en), c.enTime);
        EXPECT_EQ(ShortDateText(c.value, en), c.enDate);
        EXPECT_EQ(LongTimeText(c.value, de), c.deTime);
        EXPECT_EQ(ShortDateText(c.value, de), c.deDate);
        EXPECT_EQ(SlashDateText(c.value), c.slash);
        EXPECT_EQ(LongDateText(c.value, en), c.enLong);
    }
    EXPECT_EQ(LongDateText(At(2026, 3, 5, 0, 0, 0), de), "M\xC3\xA4rz 05, 2026");
}

// Designators match in any case, and AM and PM are read beside a locale's own designators, as the
// German and custom rows show.
TEST(ParseTime, Tables) {
    LocaleInfo custom = LocaleInfo::German();
    custom.amDesignator = "vorm.";
    custom.pmDesignator = "nachm.";
    struct Case {
        const char* text;
        const LocaleInfo* locale;
        std::int64_t ms;  // -1: not a valid time
    };
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    // The designator may stand before or after the time, with or without a blank; blanks and tabs
    // around any piece are skipped, and an hour alone is a time. With a designator the hour runs 1
    // to 12, 12 AM being midnight, otherwise 0 to 23; minutes and seconds stay below 60, and empty
    // fields, three-digit fields or anything after the last field or designator fail.
    const Case cases[] = {
        {"12:00:00 AM", &en, TimeMs(0, 0, 0)},
        {"12:00:00 PM", &en, TimeMs(12, 0, 0)},
        {"12:30 am", &en, TimeMs(0, 30, 0)},
        {"11:59:59 PM", &en, TimeMs(23, 59, 59)},
        {"1:00:00 pM", &en, TimeMs(13, 0, 0)},
        {"pm 1:02", &en, TimeMs(13, 2, 0)},
        {"AM12:00", &en, TimeMs(0, 0, 0)},
        {"  1 : 02 : 03   PM  ", &en, TimeMs(13, 2, 3)},
        {"\t9\t", &en, TimeMs(9, 0, 0)},
        {"13:00:00", &en, TimeMs(13, 0, 0)},
        {"0:00", &en, 0},
        {"1:2:3.4", &en, TimeMs(1, 2, 3, 4)},
        {"23:59:59.999", &en, TimeMs(23, 59, 59, 999)},
        {"0:00:00 AM", &en, -1},
        {"13:00:00 PM", &en, -1},
        {"24:00", &en, -1},
        {"10:60:00 AM", &en, -1},
        {"10:00:60", &en, -1},
        {":00:00 AM", &en, -1},
        {"10::00 AM", &en, -1},
        {"10:", &en, -1},
        {"10:00:", &en, -1},
        {"010:00", &en, -1},
        {"", &en, -1},
        {"   ", &en, -1},
        {"AM", &en, -1},
        {"10:00 AM PM", &en, -1},
        {"AM 10:00 PM", &en, -1},
        {"10:00:00 XM", &en, -1},
        {"10:00:00 AMX", &en, -1},
        {"10;00", &en, -1},
        {"-1:00", &en, -1},
        {"1:00:00.1000", &en, -1},
        {"14:30:00 ", &de, TimeMs(14, 30, 0)},
        {"2:30 PM", &de, TimeMs(14, 30, 0)},
        {"14:30 PM", &de, -1},
        {"10:00:00,250", &de, TimeMs(10, 0, 0, 250)},
        {"10:00:00.250", &de, -1},
        {"3:00 nachm.", &custom, TimeMs(15, 0, 0)},
        {"NACHM. 3:00", &custom, TimeMs(15, 0, 0)},
        {"12:15 Vorm.", &custom, TimeMs(0, 15, 0)},
        {"12:15 AM", &custom, TimeMs(0, 15, 0)},
    };
    // Fraction digits count milliseconds, so .4 is 4 ms and 1000 fails; the decimal sign is the
    // locale's, '.' for English and ',' for German, and each locale rejects the other's.
    for (const Case& c : cases) {
        const std::optional<DateTime> t = ParseTime(c.text, *c.locale);
        if (c.ms < 0) {
            EXPECT_FALSE(t) << '"' << c.text << '"';
        } else {
            ASSERT_TRUE(t) << '"' << c.text << '"';
            EXPECT_EQ(t->ms, c.ms) << '"' << c.text << '"';
        }
    }
}

// Every seventh second gives 12,343 samples per locale, running through many hour, minute and
// second mixes; ASSERT stops at the first failure.
TEST(ParseTime, ReadsBackEveryLongTimeText) {
    for (const LocaleInfo& l : {LocaleInfo::English(), LocaleInfo::German()}) {
        for (std::int64_t s = 0; s < 86'400; s += 7) {
            const DateTime t{s * 1000};
            const std::optional<DateTime> back = ParseTime(LongTimeText(t, l), l);
            ASSERT_TRUE(back) << LongTimeText(t, l);
            ASSERT_EQ(back->ms, t.ms) << LongTimeText(t, l);
        }
    }
}

// The locale's short date format sets field order and separator, so German rejects slashes. A
// two-digit year takes the century that puts it between currentYear − 50 and currentYear + 49:
// with 2026, 76 is 1976 and 75 is 2075; 99 is 1999 with 2049 but 2099 with 2050.
TEST(ParseDate, Tables) {
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    LocaleInfo c = LocaleInfo::English();
    c.shortDateFormat = "mm/dd/yy";
    struct Case {
        const char* text;
        const LocaleInfo* locale;
        int currentYear;
        int y, m, d;  // y 0: not a valid date
    };
    const Case cases[] = {
        {"12/16/2026", &en, 2026, 2026, 12, 16},
        {" 1 / 2 / 2026 ", &en, 2026, 2026, 1, 2},
        {"2/29/2028", &en, 2026, 2028, 2, 29},
        {"2/29/2026", &en, 2026, 0, 0, 0},
        {"13/1/2026", &en, 2026, 0, 0, 0},
        {"16.12.2026", &de, 2026, 2026, 12, 16},
        {"01.03.2026", &de, 2026, 2026, 3, 1},
        {"16/12/2026", &de, 2026, 0, 0, 0},
        {"12/16/26", &c, 2026, 2026, 12, 16},
        {"01/01/75", &c, 2026, 2075, 1, 1},
        {"01/01/76", &c, 2026, 1976, 1, 1},
        {"12/31/99", &c, 2049, 1999, 12, 31},
        {"12/31/99", &c, 2050, 2099, 12, 31},
        {"12/16", &en, 2026, 0, 0, 0},
        {"12/16/2026x", &en, 2026, 0, 0, 0},
        {"12/16/12026", &en, 2026, 0, 0, 0},
        {"", &en, 2026, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const std::optional<DateTime> d = ParseDate(k.text, *k.locale, k.currentYear);
        if (k.y == 0) {
            EXPECT_FALSE(d) << k.text;
        } else {
            ASSERT_TRUE(d) << k.text;
            EXPECT_EQ(*d, *TryEncodeDate(k.y, k.m, k.d)) << k.text;
        }
    }
}

// %M becomes nn because m is months, the unpadded %e, %-d, %k and %l become d or h, and %Z drops
// out with the blank before it. %E and %O are ignored; letters are double-quoted, each quote
// character is wrapped in the other kind, other characters pass as they are, %% gives one percent
// sign and a lone % gives nothing.
TEST(PictureFromStrftime, Conversions) {
    struct Case {
        const char* format;
        const char* picture;
    };
    const Case cases[] = {
        {"%H:%M:%S", "hh:nn:ss"},  // C
        {"%m/%d/%y", "mm/dd/yy"},  // C
        {"%r", "hh:nn:ss ampm"},   // en_US, %r standing for %I:%M:%S %p
        {"%I:%M:%S %p", "hh:nn:ss ampm"},
        {"%d.%m.%Y", "dd.mm.yyyy"},  // de_DE
        {"%T", "hh:nn:ss"},
        {"%D", "mm/dd/yy"},
        {"%F", "yyyy-mm-dd"},
        {"%R", "hh:nn"},
        {"%-d.%-m.%Y", "d.m.yyyy"},
        {"%e %B %Y", "d mmmm yyyy"},
        {"%a %d %b %Y", "ddd dd mmm yyyy"},
        {"%A, %h %G", "dddd, mmm yyyy"},
        {"%l:%M %P", "h:nn ampm"},
        {"%k:%M", "h:nn"},
        {"%H:%M:%S %Z", "hh:nn:ss"},
        {"%Ey %OH", "yy hh"},
        {"%Hh%M", "hh\"h\"nn"},
        {"%H Uhr %M", "hh \"Uhr\" nn"},
        {"It's %H", "\"It's\" hh"},
        {"say \"%H\"", "\"say\" '\"'hh'\"'"},
        {"'%H'", "\"'\"hh\"'\""},
        {"%H\xE6\x99\x82%M", "hh\xE6\x99\x82nn"},
        {"100%%", "100%"},
        {"%", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFromStrftime(c.format), c.picture) << c.format;
    }
    // The second argument supplies the expansion of %r; when that is itself %r, the result is the
    // plain hh:nn:ss ampm.
    EXPECT_EQ(PictureFromStrftime("%r", "%p %I:%M:%S"), "ampm hh:nn:ss");
    EXPECT_EQ(PictureFromStrftime("%r", "%r"), "hh:nn:ss ampm");  // no endless expansion
}

// The formats go through PictureFromStrftime, the separators are those the formats use, and names
// left unset stay English.
TEST(LocaleFromLangInfo, KnownLocales) {
    LangInfoTexts c;
    c.timeFormat = "%H:%M:%S";
    c.timeFormatAmPm = "%I:%M:%S %p";
    c.dateFormat = "%m/%d/%y";
    c.am = "AM";
    c.pm = "PM";
    LocaleInfo l = LocaleFromLangInfo(c);
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yy");
    EXPECT_EQ(l.timeSeparator, ':');
    EXPECT_EQ(l.dateSeparator, '/');
    EXPECT_EQ(l.amDesignator, "AM");
    EXPECT_EQ(l.pmDesignator, "PM");
    EXPECT_EQ(l.longMonthNames[0], "January");  // no names given: English

    // %r takes its picture from timeFormatAmPm, and hh keeps the leading zero in 01:05:00 PM.
    LangInfoTexts us = c;
    us.timeFormat = "%r";
    us.dateFormat = "%m/%d/%Y";
    l = LocaleFromLangInfo(us);
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(LongTimeText(DateTime{TimeMs(13, 5, 0)}, l), "01:05:00 PM");

    LangInfoTexts de;
    de.timeFormat = "%T";
    de.timeFormatAmPm = "";
    de.dateFormat = "%d.%m.%Y";
    de.months = LocaleInfo::German().longMonthNames;
    de.abbreviatedMonths = LocaleInfo::German().shortMonthNames;
    de.days = LocaleInfo::German().longDayNames;
    de.abbreviatedDays = LocaleInfo::German().shortDayNames;
    l = LocaleFromLangInfo(de);
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(l.dateSeparator, '.');
    EXPECT_EQ(l.amDesignator, "");
    EXPECT_EQ(l.pmDesignator, "");
    EXPECT_EQ(l.longMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(l.shortDayNames[0], "So");

    // No AM string: the 24-hour form, whatever the format says.
    LangInfoTexts noAm = us;
    noAm.am = "";
    l = LocaleFromLangInfo(noAm);
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.pmDesignator, "");

    // ParseTime then reads the dotted times this locale writes.
    LangInfoTexts fi = de;
    fi.timeFormat = "%H.%M.%S";
    l = LocaleFromLangInfo(fi);
    EXPECT_EQ(l.timeSeparator, '.');
    EXPECT_EQ(l.longTimeFormat, "hh.nn.ss");
    EXPECT_EQ(ParseTime("13.45.56", l)->ms, TimeMs(13, 45, 56));
}

// Formats with non-ASCII text between their fields give way to numeric defaults: hh:nn:ss with ':'
// and yyyy-mm-dd with '-'.
TEST(LocaleFromLangInfo, UnreadableFormatsFallBackToNumericOnes) {
    LangInfoTexts ko;
    ko.timeFormat = "%H\xEC\x8B\x9C %M\xEB\xB6\x84 %S\xEC\xB4\x88";
    ko.dateFormat = "%Y\xEB\x85\x84 %m\xEC\x9B\x94 %d\xEC\x9D\xBC";
    LocaleInfo l = LocaleFromLangInfo(ko);
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.timeSeparator, ':');
    EXPECT_EQ(l.shortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(l.dateSeparator, '-');

    // With designators and a 12-hour format the fallback is h:nn:ss ampm, seconds included though
    // the format had none.
    ko.am = "AM";
    ko.pm = "PM";
    ko.timeFormat = "%p %I\xEC\x8B\x9C %M\xEB\xB6\x84";
    l = LocaleFromLangInfo(ko);
    EXPECT_EQ(l.longTimeFormat, "h:nn:ss ampm");

    // An empty LangInfoTexts gets the same defaults and English names.
    l = LocaleFromLangInfo(LangInfoTexts{});
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(l.longDayNames[6], "Saturday");
}

}  // namespace
}  // namespace vesperon
