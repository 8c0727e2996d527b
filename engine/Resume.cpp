/*
 * Turns stored settings into the start-up state. ApplyStartDefaults sets fixed values, and
 * CheckDaily decides from sd_daily whether the stored task is resumed or an error text is
 * reported. ResumeTask reads the task values one after another and then restores the two options
 * through RestoreSettings. Every read goes through ReadSetting and StrToInt or StrToFlag, so a
 * blank or non-numeric value ends the read at that point and keeps what was already assigned.
 */
#include "engine/Resume.h"
#include "engine/DateTimeText.h"
#include "engine/Translate.h"

namespace vesperon {
namespace {

// A stored value can be a megabyte long: the error box shows its first line, at most this many
// characters of it.
constexpr std::size_t kShownValueChars = 64;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so a multi-byte character
// counts once and is never split. The text is cut at the first line break or at the lead byte of
// the 65th character, and an ellipsis is added: 70 ASCII characters give the first 64 plus "…". A
// shorter single-line value comes back unchanged.
std::string ShownValue(std::string_view value) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80;
        if (continuation) continue;
        if (chars == kShownValueChars || value[i] == '\n' || value[i] == '\r') {
            return std::string(value.substr(0, i)) + "\xE2\x80\xA6";  // …
        }
        ++chars;
    }
    return std::string(value);
}

}  // namespace

void ApplyStartDefaults(AppOptions& options, TaskState& task) {
    options.sounds = true;
    options.warning = true;
    options.autoLoad = true;
    task.force = false;
    task.powerOff = true;
}

DailyCheck CheckDaily(const KeyValueStore& store) {
    const std::string daily = ReadSetting(store, setting::sd_daily);
    // A missing or blank sd_daily means no resume and no error.
    if (daily.empty()) return {};
    const std::optional<std::int32_t> number = StrToInt(daily);
    // TRANSLATORS: a start-up error; %1 is the value found in the settings file.
    if (!number) return {false, Fill(Tr("'%1' is not a valid integer value."), {ShownValue(daily)})};
    // Any whole number other than 1, such as "0" or "2", means no resume without an error.
    return {*number == 1, std::nullopt};
}

void RestoreSettings(const KeyValueStore& store, AppOptions& options) {
    const std::optional<bool> sounds = StrToFlag(ReadSetting(store, setting::opt_sounds));
    // The warning option is read only after sounds has read; a non-numeric sounds value leaves
    // both options as they were.
    if (!sounds) return;
    options.sounds = *sounds;
    const std::optional<bool> warning = StrToFlag(ReadSetting(store, setting::opt_warn));
    if (!warning) return;
    options.warning = *warning;
}

bool ResumeTask(const KeyValueStore& store, const Clock& clock, const LocaleInfo& locale, TaskState& task,
                AppOptions& options) {
    const std::optional<std::int32_t> action = StrToInt(ReadSetting(store, setting::sd_task));
    if (!action) return false;
    task.action = *action;
    const std::optional<bool> powerOff = StrToFlag(ReadSetting(store, setting::sd_poweroff));
    if (!powerOff) return false;
    task.powerOff = *powerOff;
    const std::optional<bool> force = StrToFlag(ReadSetting(store, setting::sd_force));
    if (!force) return false;
    task.force = *force;
    const std::optional<DateTime> dueTime = ParseTime(ReadSetting(store, setting::sd_time), locale);
    if (!dueTime) return false;
    task.dueTime = dueTime->TimeOnly();
    const DateTime now = clock.Now();
    // A stored time equal to now counts as passed. At 14:30, a stored 09:00 is due tomorrow and a
    // stored 15:00 is due today.
    task.dueDate = DateTime::FromDays(now.Days() + (now.TimeOnly() >= task.dueTime ? 1 : 0));
    RestoreSettings(store, options);  // the same guarded pair of reads
    return true;
}

}  // namespace vesperon
