#pragma once

#include "engine/CommandLine.h"

namespace vesperon {

class Clock;

// Hands a command to the instance that runs (over the session bus), prints what it answers and
// gives the exit code. Needs a QCoreApplication; no display.
int RunRemoteCommand(const Command& command, const Clock& clock, const LocaleInfo& locale);

// Asks the running instance to bring its window forward, passing on the launcher's activation
// token. False when it cannot be reached (no session bus, no answer). Needs a QCoreApplication.
bool AskToShowWindow();

}  // namespace vesperon
