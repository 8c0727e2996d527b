/*
 * Tests ComputeSchedule, which turns the form's inputs into either a scheduled date and time or a
 * refusal carrying a message and the field to focus. The helpers build the two input modes: a
 * clock time with a day choice, or a count of days, hours or minutes from now. ExpectDue and
 * ExpectRefusal unpack the variant result, and each due result must keep its date and time parts
 * apart. The tables pin down the day-choice rules, the accepted time and count texts, local clock
 * arithmetic across month, year, leap-day and daylight-saving boundaries, and refusal when the
 * locale's own formats cannot be read back.
 */
#include "engine/Task.h"

#include <gtest/gtest.h>

#include "engine/DateTimeText.h"
#include "engine/LocaleFormats.h"
#include "tests/fakes/Fakes.h"

namespace vesperon {
namespace {

// These helpers dereference the parsed value directly, so the tests pass them only valid dates and
// times.
DateTime Date(int y, int m, int d) { return *TryEncodeDate(y, m, d); }
DateTime Time(int h, int mi, int s, int ms = 0) { return *TryEncodeTime(h, mi, s, ms); }
DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    // A DateTime holds milliseconds. The date's day start plus the time of day gives one moment,
    // so 14:00 adds 50,400,000 ms to the date.
    return {Date(y, mo, d).ms + Time(h, mi, s, ms).ms};
}

ScheduleInputs AtTime(std::string hour, std::string minute, std::string designator, DayChoice day) {
    ScheduleInputs in;
    in.atTimeMode = true;
    in.hourText = std::move(hour);
    in.minuteText = std::move(minute);
    in.designatorText = std::move(designator);
    in.dayChoice = day;
    return in;
}

ScheduleInputs FromNow(std::string count, DelayUnit unit) {
    ScheduleInputs in;
    in.atTimeMode = false;
    // With the day list off, only the count and the unit decide the result.
    in.dayListEnabled = false;
    in.countText = std::move(count);
    in.unit = unit;
    return in;
}

// Turns either kind of result into text, so a failed expectation shows what came back.
std::string Describe(const std::variant<ScheduledTask, Refusal>& r) {
    if (const auto* refusal = std::get_if<Refusal>(&r)) return "refused: " + refusal->message;
    const auto& task = std::get<ScheduledTask>(r);
    return "due " + SlashDateText(task.scheduledDate) + " " + std::to_string(task.scheduledTime.ms) + " ms";
}

void ExpectDue(const std::variant<ScheduledTask, Refusal>& r, DateTime date, DateTime time, const std::string& why) {
    const auto* task = std::get_if<ScheduledTask>(&r);
    ASSERT_TRUE(task) << why << ": " << Describe(r);
    EXPECT_EQ(task->scheduledDate, date) << why << ": " << Describe(r);
    EXPECT_EQ(task->scheduledTime, time) << why << ": " << Describe(r);
    // The date carries no time of day, and the time carries no whole days.
    EXPECT_EQ(task->scheduledDate.MsOfDay(), 0) << why;
    EXPECT_EQ(task->scheduledTime.Days(), 0) << why;
}

void ExpectRefusal(const std::variant<ScheduledTask, Refusal>& r, const std::string& message, FocusTarget focus,
                   const std::string& why) {
    const auto* refusal = std::get_if<Refusal>(&r);
    ASSERT_TRUE(refusal) << why << ": " << Describe(r);
    EXPECT_EQ(refusal->message, message) << why;
    EXPECT_EQ(refusal->focus, focus) << why;
}

const char kLater[] = "Shutdown time must be later than current time.";
const char kCheck[] = "Please check your input.";
const char kRange[] = "Value must be between 1 and 999.";

// Wednesday 16 December 2026, 14:00; one time still ahead (15:00), one gone (13:00).
TEST(ComputeSchedule, EveryDayChoiceInBothLocales) {
    testing::FakeClock clock;
    clock.Set(2026, 12, 16, 14, 0, 0);
    // DayOfWeek counts Sunday as 1, so this Wednesday is 4.
    ASSERT_EQ(DayOfWeek(clock.Now()), 4);
    struct Case {
        DayChoice day;
        int aheadDay;  // December day when the time is still ahead; 0: refused
        int goneDay;   // when the time has passed; 0: refused
    };
    // Today refuses a passed time, Tomorrow always gives the 17th, and Everyday moves a passed
    // time to the next day. A weekday choice never means today: Wednesday gives the 23rd even
    // though 15:00 is still ahead, while Thursday gives the 17th.
    const Case cases[] = {
        {DayChoice::Today, 16, 0},        {DayChoice::Tomorrow, 17, 17},   {DayChoice::Everyday, 16, 17},
        {DayChoice::OnSunday, 20, 20},    {DayChoice::OnMonday, 21, 21},   {DayChoice::OnTuesday, 22, 22},
        {DayChoice::OnWednesday, 23, 23}, {DayChoice::OnThursday, 17, 17}, {DayChoice::OnFriday, 18, 18},
        {DayChoice::OnSaturday, 19, 19},
    };
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    for (const Case& c : cases) {
        const std::string why = "day choice " + std::to_string(static_cast<int>(c.day));
        const auto enAhead = ComputeSchedule(AtTime("3", "00", "PM", c.day), clock.Now(), en);
        const auto deAhead = ComputeSchedule(AtTime("15", "00", "", c.day), clock.Now(), de);
        const auto enGone = ComputeSchedule(AtTime("1", "00", "PM", c.day), clock.Now(), en);
        const auto deGone = ComputeSchedule(AtTime("13", "00", "", c.day), clock.Now(), de);
        ExpectDue(enAhead, Date(2026, 12, c.aheadDay), Time(15, 0, 0), why + " en ahead");
        ExpectDue(deAhead, Date(2026, 12, c.aheadDay), Time(15, 0, 0), why + " de ahead");
        EXPECT_EQ(std::get<ScheduledTask>(enAhead).timeText, "3:00:00 PM");
        // The text is hour, minute and "00" joined by the separator, then a space and the
        // designator. An empty German designator therefore leaves a trailing space.
        EXPECT_EQ(std::get<ScheduledTask>(deAhead).timeText, "15:00:00 ");
        if (c.goneDay == 0) {
            ExpectRefusal(enGone, kLater, FocusTarget::Unchanged, why + " en gone");
            ExpectRefusal(deGone, kLater, FocusTarget::Unchanged, why + " de gone");
        } else {
            ExpectDue(enGone, Date(2026, 12, c.goneDay), Time(13, 0, 0), why + " en gone");
            ExpectDue(deGone, Date(2026, 12, c.goneDay), Time(13, 0, 0), why + " de gone");
        }
    }
}

TEST(ComputeSchedule, TheDueMinuteItselfHasPassed) {
    const LocaleInfo en = LocaleInfo::English();
    const ScheduleInputs in = AtTime("10", "00", "AM", DayChoice::Today);
    // The exact moment already counts as passed; only a moment strictly before 10:00 keeps Today.
    ExpectRefusal(ComputeSchedule(in, At(2026, 12, 16, 10, 0, 0, 0), en), kLater, FocusTarget::Unchanged, "equal");
    ExpectRefusal(ComputeSchedule(in, At(2026, 12, 16, 10, 0, 0, 1), en), kLater, FocusTarget::Unchanged, "1 ms on");
    ExpectDue(ComputeSchedule(in, At(2026, 12, 16, 9, 59, 59, 999), en), Date(2026, 12, 16), Time(10, 0, 0),
              "1 ms before");
    ExpectDue(ComputeSchedule(AtTime("10", "00", "AM", DayChoice::Everyday), At(2026, 12, 16, 10, 0, 0), en),
              Date(2026, 12, 17), Time(10, 0, 0), "everyday at the moment itself");
}

TEST(ComputeSchedule, ExactTimeTexts) {
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    LocaleInfo dots = LocaleInfo::German();
    dots.timeSeparator = '.';
    const DateTime now = At(2026, 12, 16, 0, 0, 0, 0);
    struct Case {
        const char* hour;
        const char* minute;
        const char* designator;
        const LocaleInfo* locale;
        const char* timeText;
        int h, m;  // h -1: not a valid time
    };
    // The text repeats the raw fields even when they are invalid. English hours run 1 to 12, with
    // 12 AM as hour 0 and 12 PM as 12. German hours run 0 to 23. Minutes must be 0 to 59, and a
    // single digit such as 5 is read as 05. The locale's separator joins the parts.
    const Case cases[] = {
        {"12", "00", "AM", &en, "12:00:00 AM", 0, 0},  {"12", "00", "PM", &en, "12:00:00 PM", 12, 0},
        {"12", "59", "AM", &en, "12:59:00 AM", 0, 59}, {"11", "59", "PM", &en, "11:59:00 PM", 23, 59},
        {"1", "5", "AM", &en, "1:5:00 AM", 1, 5},      {"0", "00", "AM", &en, "0:00:00 AM", -1, 0},
        {"13", "00", "PM", &en, "13:00:00 PM", -1, 0}, {"10", "60", "AM", &en, "10:60:00 AM", -1, 0},
        {"", "00", "AM", &en, ":00:00 AM", -1, 0},     {"10", "", "AM", &en, "10::00 AM", -1, 0},
        {"ab", "00", "PM", &en, "ab:00:00 PM", -1, 0}, {"0", "00", "", &de, "0:00:00 ", 0, 0},
        {"23", "59", "", &de, "23:59:00 ", 23, 59},    {"24", "00", "", &de, "24:00:00 ", -1, 0},
        {"7", "5x", "", &de, "7:5x:00 ", -1, 0},       {"", "", "", &de, "::00 ", -1, 0},
        {"21", "30", "", &dots, "21.30.00 ", 21, 30},
    };
    for (const Case& c : cases) {
        const auto r = ComputeSchedule(AtTime(c.hour, c.minute, c.designator, DayChoice::Tomorrow), now, *c.locale);
        if (c.h < 0) {
            // The message is the time text followed by the phrase, so "24:00:00 " gives two spaces
            // before "is". Focus goes to the hour field.
            ExpectRefusal(r, std::string(c.timeText) + " is not a valid time", FocusTarget::Hour, c.timeText);
        } else {
            ExpectDue(r, Date(2026, 12, 17), Time(c.h, c.m, 0), c.timeText);
            EXPECT_EQ(std::get<ScheduledTask>(r).timeText, c.timeText);
        }
    }
}

TEST(ComputeSchedule, DelaysFromNow) {
    const LocaleInfo en = LocaleInfo::English();
    const LocaleInfo de = LocaleInfo::German();
    // The C locale's formats: two-digit years, 24-hour clock.
    LangInfoTexts cTexts;
    cTexts.timeFormat = "%H:%M:%S";
    cTexts.dateFormat = "%m/%d/%y";
    cTexts.am = "AM";
    cTexts.pm = "PM";
    // Built from these texts, this gives a third locale with a two-digit year alongside English
    // and German.
    const LocaleInfo c = LocaleFromLangInfo(cTexts);
    struct Case {
        const char* why;
        DateTime now;
        const char* count;
        DelayUnit unit;
        DateTime date;
        DateTime time;
    };
    // Hour and minute delays drop the milliseconds of now, while day delays keep them. For
    // example, 23:30:10.500 plus 25 h gives 00:30:10 two days later. 999 h is 41 days and 15 h, so
    // 08:00 on 16 Dec becomes 23:00 on 26 Jan. 999 min is 16 h 39 min, giving 00:39 the next day.
    const Case cases[] = {
        {"25 h", At(2026, 12, 16, 23, 30, 10, 500), "25", DelayUnit::Hours, Date(2026, 12, 18), Time(0, 30, 10)},
        {"1 day keeps ms", At(2026, 12, 16, 14, 5, 33, 250), "1", DelayUnit::Days, Date(2026, 12, 17),
         Time(14, 5, 33, 250)},
        {"90 min", At(2026, 12, 16, 23, 0, 42, 123), "90", DelayUnit::Minutes, Date(2026, 12, 17), Time(0, 30, 42)},
        {"signed count", At(2026, 12, 16, 8, 0, 0), "+5", DelayUnit::Minutes, Date(2026, 12, 16), Time(8, 5, 0)},
        {"999 min", At(2026, 12, 16, 8, 0, 0), "999", DelayUnit::Minutes, Date(2026, 12, 17), Time(0, 39, 0)},
        {"999 h", At(2026, 12, 16, 8, 0, 0), "999", DelayUnit::Hours, Date(2027, 1, 26), Time(23, 0, 0)},
        {"999 days", At(2026, 12, 16, 8, 0, 0, 7), "999", DelayUnit::Days, Date(2029, 9, 10), Time(8, 0, 0, 7)},
        // Local clock arithmetic: a daylight-saving change moves nothing.
        {"dst spring", At(2026, 3, 29, 1, 30, 0), "2", DelayUnit::Hours, Date(2026, 3, 29), Time(3, 30, 0)},
        {"dst autumn", At(2026, 10, 25, 2, 30, 0), "60", DelayUnit::Minutes, Date(2026, 10, 25), Time(3, 30, 0)},
        {"dst day", At(2026, 3, 28, 2, 30, 0), "1", DelayUnit::Days, Date(2026, 3, 29), Time(2, 30, 0)},
        {"year end", At(2026, 12, 31, 23, 30, 0), "60", DelayUnit::Minutes, Date(2027, 1, 1), Time(0, 30, 0)},
        {"year end h", At(2026, 12, 31, 22, 0, 0), "2", DelayUnit::Hours, Date(2027, 1, 1), Time(0, 0, 0)},
        {"to leap day", At(2028, 2, 28, 12, 0, 0), "1", DelayUnit::Days, Date(2028, 2, 29), Time(12, 0, 0)},
        {"from leap day", At(2028, 2, 29, 23, 59, 0), "1", DelayUnit::Minutes, Date(2028, 3, 1), Time(0, 0, 0)},
        {"no leap day", At(2027, 2, 28, 23, 0, 0), "1", DelayUnit::Hours, Date(2027, 3, 1), Time(0, 0, 0)},
        {"century", At(2099, 12, 31, 23, 0, 0), "2", DelayUnit::Hours, Date(2100, 1, 1), Time(1, 0, 0)},
    };
    for (const Case& k : cases) {
        // Each delay must give the same moment in all three locales.
        for (const LocaleInfo* l : {&en, &de, &c}) {
            ExpectDue(ComputeSchedule(FromNow(k.count, k.unit), k.now, *l), k.date, k.time, k.why);
        }
    }
}

TEST(ComputeSchedule, CountsOutsideTheRangeOrNotNumbers) {
    const LocaleInfo en = LocaleInfo::English();
    const DateTime now = At(2026, 12, 16, 12, 0, 0);
    struct Case {
        const char* count;
        const char* message;  // nullptr: accepted
    };
    // Counts 1 to 999 are accepted. 0, 1000 and negatives, -0 included, are out of range. Leading
    // spaces, trailing characters, a decimal point, an empty text and an eleven-digit count are
    // refused as not numbers rather than as out of range.
    const Case cases[] = {
        {"0", kRange},   {"1", nullptr}, {"999", nullptr}, {"1000", kRange}, {"-5", kRange}, {"-0", kRange},
        {"abc", kCheck}, {"", kCheck},   {"1a", kCheck},   {" 5", kCheck},   {"5.", kCheck}, {"99999999999", kCheck},
    };
    for (const Case& c : cases) {
        for (DelayUnit unit : {DelayUnit::Days, DelayUnit::Hours, DelayUnit::Minutes}) {
            const auto r = ComputeSchedule(FromNow(c.count, unit), now, en);
            if (c.message == nullptr) {
                EXPECT_TRUE(std::holds_alternative<ScheduledTask>(r)) << c.count << ": " << Describe(r);
            } else {
                // Both kinds of refusal send focus to the count field.
                ExpectRefusal(r, c.message, FocusTarget::DelayCount, std::string("count \"") + c.count + "\"");
            }
        }
    }
}

TEST(ComputeSchedule, ADelayTheLocaleCannotReadBackIsRefused) {
    LocaleInfo odd = LocaleInfo::German();
    // A long time format with quoted literal text stops a minute delay, which is refused with the
    // check message and focus on the count.
    odd.longTimeFormat = "hh 'Uhr' nn";
    const DateTime now = At(2026, 12, 16, 12, 0, 0);
    ExpectRefusal(ComputeSchedule(FromNow("5", DelayUnit::Minutes), now, odd), kCheck, FocusTarget::DelayCount,
                  "unreadable time");
    LocaleInfo oddDate = LocaleInfo::German();
    // A short date format with a month-name part does the same for an hour delay.
    oddDate.shortDateFormat = "dd. mmmm yyyy";
    ExpectRefusal(ComputeSchedule(FromNow("5", DelayUnit::Hours), now, oddDate), kCheck, FocusTarget::DelayCount,
                  "unreadable date");
    // Whole days never go through the texts.
    EXPECT_TRUE(std::holds_alternative<ScheduledTask>(ComputeSchedule(FromNow("5", DelayUnit::Days), now, odd)));
}

TEST(ComputeSchedule, WeekdaysAcrossTheYearEndAndLeapDay) {
    const LocaleInfo en = LocaleInfo::English();
    struct Case {
        DateTime now;
        DayChoice day;
        DateTime date;
    };
    // With 22:00 as the time, OnThursday on a Thursday skips a week, Everyday at 23:00 rolls into
    // the next year or onto 29 Feb, and Today at 01:00 on a change day stays on that day.
    const Case cases[] = {
        {At(2026, 12, 31, 20, 0, 0), DayChoice::Tomorrow, Date(2027, 1, 1)},  // Thursday
        {At(2026, 12, 31, 20, 0, 0), DayChoice::OnFriday, Date(2027, 1, 1)},
        {At(2026, 12, 31, 20, 0, 0), DayChoice::OnThursday, Date(2027, 1, 7)},
        {At(2026, 12, 31, 23, 0, 0), DayChoice::Everyday, Date(2027, 1, 1)},
        {At(2028, 2, 28, 23, 0, 0), DayChoice::Everyday, Date(2028, 2, 29)},  // Monday
        {At(2028, 2, 28, 20, 0, 0), DayChoice::OnTuesday, Date(2028, 2, 29)},
        {At(2028, 2, 29, 20, 0, 0), DayChoice::Tomorrow, Date(2028, 3, 1)},
        {At(2026, 3, 29, 1, 0, 0), DayChoice::Today, Date(2026, 3, 29)},  // 10 PM on a change day
    };
    for (const Case& c : cases) {
        // The starting date is named, so a failing row can be found.
        ExpectDue(ComputeSchedule(AtTime("10", "00", "PM", c.day), c.now, en), c.date, Time(22, 0, 0),
                  SlashDateText(c.now));
    }
}

}  // namespace
}  // namespace vesperon
