#pragma once

#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/LocaleInfo.h"
#include "engine/Settings.h"
#include "engine/Task.h"

namespace vesperon {

// The defaults set when the main window is created: every option on, no force, power off.
void ApplyStartDefaults(AppOptions& options, TaskState& task);

// Whether the stored task is to be resumed at start-up.
struct DailyCheck {
    bool resume = false;
    // Set when sd_daily holds text that is not a whole number: the start-up reports it in an
    // error box and neither resumes the task nor restores the options. The text names the value's
    // first line, cut after 64 characters.
    std::optional<std::string> errorText;
};
DailyCheck CheckDaily(const KeyValueStore& store);

// Reads the stored task into task (and the two options into options). Stops silently at the first
// value that cannot be read; what was assigned before keeps its new value. True when the whole
// task was read and its countdown should start: the due date is today when the stored time of
// day is still ahead, else tomorrow.
bool ResumeTask(const KeyValueStore& store, const Clock& clock, const LocaleInfo& locale, TaskState& task,
                AppOptions& options);

// Reads the sounds and warning options; stops silently at the first that cannot be read.
void RestoreSettings(const KeyValueStore& store, AppOptions& options);

}  // namespace vesperon
