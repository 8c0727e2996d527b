/*
 * Computes a due date and time from the schedule dialog's inputs and stores the accepted task.
 * ComputeSchedule hands the inputs to AtTime (a clock time plus a day choice) or to FromNow (a
 * count of days, hours or minutes). Each returns either a ScheduledTask or a Refusal naming the
 * message and the box to focus. StoreTask then writes the result as text, renews the autostart
 * entry for a daily task and forgets a stored idle rule. StoreOptions rewrites the autostart entry
 * and the three options.
 */
#include "engine/Task.h"

#include <string>

#include "engine/Autostart.h"
#include "engine/DateTimeText.h"
#include "engine/IdleStore.h"
#include "engine/Settings.h"
#include "engine/Translate.h"

namespace vesperon {
namespace {

constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kMsPerMinute = 60'000;

Refusal CheckInput() { return {Tr("Please check your input."), FocusTarget::DelayCount}; }

std::string RangeMessage() { return Fill(Tr("Value must be between 1 and %1."), {std::to_string(kMaxDelayCount)}); }

// TRANSLATORS: %1 is the time as the schedule dialog's boxes make it, "25:00:00".
std::string NotValidTime(const std::string& timeText) { return Fill(Tr("%1 is not a valid time"), {timeText}); }

std::variant<ScheduledTask, Refusal> AtTime(const ScheduleInputs& inputs, DateTime now, const LocaleInfo& locale) {
    ScheduledTask result;
    const std::string separator(1, locale.timeSeparator);
    // With hour "9", minute "05", separator ':' and designator "PM", the text is "9:05:00 PM",
    // which ParseTime then checks under the locale.
    result.timeText = inputs.hourText + separator + inputs.minuteText + separator + "00" + " " + inputs.designatorText;

    const std::optional<DateTime> time = ParseTime(result.timeText, locale);
    if (!time) return Refusal{NotValidTime(result.timeText), FocusTarget::Hour};
    result.scheduledTime = *time;

    const DateTime today = now.DateOnly();
    // A time equal to now counts as passed, so Today is refused and Everyday moves to tomorrow.
    const bool passed = now.TimeOnly() >= result.scheduledTime;
    const int choice = static_cast<int>(inputs.dayChoice);
    switch (inputs.dayChoice) {
    case DayChoice::Today:
        if (passed) return Refusal{Tr("Shutdown time must be later than current time."), FocusTarget::Unchanged};
        result.scheduledDate = today;
        break;
    case DayChoice::Tomorrow: result.scheduledDate = DateTime::FromDays(today.Days() + 1); break;
    case DayChoice::Everyday: result.scheduledDate = DateTime::FromDays(today.Days() + (passed ? 1 : 0)); break;
    default: {
        // A dayChoice value outside the enum's weekday range gets the same invalid-time refusal.
        if (choice < static_cast<int>(DayChoice::OnSunday) || choice > static_cast<int>(DayChoice::OnSaturday)) {
            return Refusal{NotValidTime(result.timeText), FocusTarget::Hour};
        }
        // The chosen weekday after today; today's own weekday is a week ahead.
        const int wanted = choice - 2;
        const int current = DayOfWeek(today);
        // With wanted 1 for Sunday through 7 for Saturday: on a Wednesday (4), OnMonday gives
        // 2-4+7 = 5 days ahead and OnWednesday gives 7.
        const int ahead = wanted > current ? wanted - current : wanted - current + 7;
        result.scheduledDate = DateTime::FromDays(today.Days() + ahead);
        break;
    }
    }
    return result;
}

std::variant<ScheduledTask, Refusal> FromNow(const ScheduleInputs& inputs, DateTime now, const LocaleInfo& locale) {
    const std::optional<std::int32_t> count = StrToInt(inputs.countText);
    if (!count) return CheckInput();
    // "abc" gets the check-input refusal, while "0" or "1000" gets the range message.
    if (*count < 1 || *count > kMaxDelayCount) return Refusal{RangeMessage(), FocusTarget::DelayCount};
    const std::int64_t n = *count;

    ScheduledTask result;
    const DateTime today = now.DateOnly();
    switch (inputs.unit) {
    case DelayUnit::Days:
        // The current time of day is kept, milliseconds included, n days later.
        result.scheduledTime = now.TimeOnly();
        result.scheduledDate = DateTime::FromDays(today.Days() + n);
        return result;
    case DelayUnit::Hours:
    case DelayUnit::Minutes: break;
    default: return CheckInput();
    }

    // Adding to the full moment lets the date roll over: 23:30 plus 45 minutes falls at 00:15 the
    // next day.
    const DateTime moment{now.ms + (inputs.unit == DelayUnit::Hours ? n * kMsPerHour : n * kMsPerMinute)};
    // The due moment goes through the texts the user sees, so it keeps what they show (no milliseconds).
    const int currentYear = DecodeDate(now).year;
    // If either text fails to parse back, the input is refused as a whole.
    const std::optional<DateTime> date = ParseDate(ShortDateText(moment.DateOnly(), locale), locale, currentYear);
    const std::optional<DateTime> time = ParseTime(LongTimeText(moment.TimeOnly(), locale), locale);
    if (!date || !time) return CheckInput();
    result.scheduledDate = *date;
    result.scheduledTime = *time;
    return result;
}

}  // namespace

std::variant<ScheduledTask, Refusal> ComputeSchedule(const ScheduleInputs& inputs, DateTime now,
                                                     const LocaleInfo& locale) {
    return inputs.atTimeMode ? AtTime(inputs, now, locale) : FromNow(inputs, now, locale);
}

bool StoreTask(const ScheduleInputs& inputs, const ScheduledTask& result, const LocaleInfo& locale,
               KeyValueStore& store, AutoRunner& autoRunner, TaskState& task) {
    // Each write is attempted even after a failure; stored only records that one failed.
    bool stored = true;
    const auto write = [&](std::string_view name, std::string_view text) {
        if (!WriteSetting(store, name, text)) stored = false;
    };
    write(setting::sd_time, LongTimeText(result.scheduledTime, locale));
    write(setting::sd_date, ShortDateText(result.scheduledDate, locale));
    write(setting::sd_day, std::to_string(DayOfWeek(result.scheduledDate)));
    write(setting::sd_force, FlagText(inputs.force));
    write(setting::sd_poweroff, FlagText(inputs.powerOff));
    // In delay mode, or with the day list disabled, "0" is stored, so a later start does not
    // resume the task.
    const bool daily = inputs.dayChoice == DayChoice::Everyday && inputs.dayListEnabled && inputs.atTimeMode;
    write(setting::sd_daily, FlagText(daily));
    if (daily) {
        // Off and on again rewrites the entry, so it names the program as it runs now.
        autoRunner.SetAutoRun(false);
        autoRunner.SetAutoRun(true);
    }
    // No radio checked: the previous action stays.
    if (IsKnownAction(inputs.checkedAction)) task.action = inputs.checkedAction;
    // When no action radio was checked, the previous action is written again.
    write(setting::sd_task, std::to_string(task.action));
    // The clock task takes the place of a standing idle rule, here and at the next start.
    if (!ForgetStoredIdleRule(store)) stored = false;
    return stored;
}

bool StoreOptions(const AppOptions& options, KeyValueStore& store, AutostartStore& autostart, AutoRunner& autoRunner) {
    EnsureRunKey(autostart);
    // Off first: an entry left by an older program (another path) is replaced, not kept.
    autoRunner.SetAutoRun(false);
    autoRunner.SetAutoRun(options.autoLoad);
    bool stored = WriteSetting(store, setting::opt_sounds, FlagText(options.sounds));
    // WriteSetting comes before && so that it still runs after an earlier failure; with the
    // operands swapped, later writes would be skipped.
    stored = WriteSetting(store, setting::opt_warn, FlagText(options.warning)) && stored;
    stored = WriteSetting(store, setting::opt_autoload, FlagText(options.autoLoad)) && stored;
    return stored;
}

}  // namespace vesperon
