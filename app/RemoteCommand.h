#pragma once

#include "engine/CommandLine.h"

namespace vesperon {

class Clock;

// Hands a command to the instance that runs (over the session bus), prints what it answers and
// gives the exit code. Needs a QCoreApplication; no display.
int RunRemoteCommand(const Command& command, const Clock& clock, const LocaleInfo& locale);

}  // namespace vesperon
