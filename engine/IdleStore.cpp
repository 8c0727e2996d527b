/*
 * Moves an idle rule between the dialog, the settings store and the task. ComputeIdleRule checks
 * the dialog's count and unit and yields minutes. StoreIdleTask writes the rule with the task's
 * action and flags, then renews autostart. ForgetStoredIdleRule clears sd_idle when a clock task
 * replaces the rule. StoredIdleRule and ResumeIdleTask read everything back at start-up.
 */
#include "engine/IdleStore.h"

#include <string>

#include "engine/Autostart.h"
#include "engine/Resume.h"
#include "engine/Translate.h"

namespace vesperon {

std::variant<IdleRule, Refusal> ComputeIdleRule(const ScheduleInputs& inputs) {
    const std::optional<std::int32_t> count = StrToInt(inputs.idleCountText);
    if (!count) return Refusal{Tr("Please check your input."), FocusTarget::IdleCount};
    if (*count < 1 || *count > kMaxDelayCount) {
        return Refusal{Fill(Tr("Value must be between 1 and %1."), {std::to_string(kMaxDelayCount)}),
                       FocusTarget::IdleCount};
    }
    // For example, 2 hours gives 120 minutes, and the largest count in hours gives exactly
    // kMaxIdleMinutes.
    const std::int32_t minutes = inputs.idleUnit == IdleUnit::Hours ? *count * 60 : *count;
    return IdleRule{minutes, inputs.respectInhibitors};
}

bool StoreIdleTask(const IdleRule& rule, TaskAction action, bool force, bool powerOff, KeyValueStore& store,
                   AutoRunner& autoRunner, TaskState& task) {
    bool stored = true;
    // Every write is still tried after one fails; the flag only records the failure.
    const auto write = [&](std::string_view name, std::string_view text) {
        if (!WriteSetting(store, name, text)) stored = false;
    };
    write(setting::sd_force, FlagText(force));
    write(setting::sd_poweroff, FlagText(powerOff));
    write(setting::sd_daily, FlagText(false));
    // An unknown action leaves task.action unchanged, and sd_task then stores whatever it holds.
    if (IsKnownAction(action)) task.action = action;
    write(setting::sd_task, std::to_string(task.action));
    write(setting::sd_idle, std::to_string(rule.minutes));
    write(setting::sd_idle_inhibit, FlagText(rule.respectInhibitors));
    // Off and on again rewrites the entry, so it names the program as it runs now.
    autoRunner.SetAutoRun(false);
    autoRunner.SetAutoRun(true);
    return stored;
}

bool ForgetStoredIdleRule(KeyValueStore& store) {
    const std::string stored = ReadSetting(store, setting::sd_idle);
    // Empty or "0" already means no rule, so nothing is written and the result is true.
    if (stored.empty() || stored == "0") return true;
    return WriteSetting(store, setting::sd_idle, "0");
}

std::optional<IdleRule> StoredIdleRule(const KeyValueStore& store) {
    const std::optional<std::int32_t> minutes = StrToInt(ReadSetting(store, setting::sd_idle));
    // Out-of-range values are refused here, for example 0 or 60000.
    if (!minutes || *minutes < 1 || *minutes > kMaxIdleMinutes) return std::nullopt;
    // An unreadable inhibitor flag falls back to false, unlike the flags below, which end the
    // resume.
    return IdleRule{*minutes, StrToFlag(ReadSetting(store, setting::sd_idle_inhibit)).value_or(false)};
}

std::optional<IdleRule> ResumeIdleTask(const KeyValueStore& store, TaskState& task, AppOptions& options) {
    const std::optional<IdleRule> rule = StoredIdleRule(store);
    if (!rule) return std::nullopt;
    const std::optional<std::int32_t> action = StrToInt(ReadSetting(store, setting::sd_task));
    if (!action || !IsKnownAction(*action)) return std::nullopt;  // a rule that would ask nothing is none
    // task.action is set before the flags are checked, so a resume that stops later leaves the
    // action changed.
    task.action = *action;
    const std::optional<bool> powerOff = StrToFlag(ReadSetting(store, setting::sd_poweroff));
    if (!powerOff) return std::nullopt;
    task.powerOff = *powerOff;
    const std::optional<bool> force = StrToFlag(ReadSetting(store, setting::sd_force));
    if (!force) return std::nullopt;
    task.force = *force;
    // The options are restored only once the whole task has been read.
    RestoreSettings(store, options);
    return rule;
}

}  // namespace vesperon
