/*
 * Keeps AutoRunner's flag in step with the store: Load counts a user or machine-wide entry as on,
 * and SetAutoRun removes any existing entry before writing, ignoring every store result.
 */
#include "engine/Autostart.h"

namespace vesperon {

AutoRunner::AutoRunner(AutostartStore& store) : store_(store) {}

void AutoRunner::Load() { autoRun_ = store_.UserEntryExists() || store_.MachineEntryExists(); }

void AutoRunner::SetAutoRun(bool on) {
    if (autoRun_) {
        (void)store_.RemoveEntry();
        if (on) (void)store_.WriteUserEntry();
    } else if (on) {
        (void)store_.WriteUserEntry();
    }
    autoRun_ = on;
}

void EnsureRunKey(AutostartStore& store) { (void)store.EnsureFolder(); }

}  // namespace vesperon
