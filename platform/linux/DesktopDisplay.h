#pragma once

namespace vesperon {

// Whether a window of ours could be shown at all. Qt's platform plugin aborts the whole process when
// it cannot reach its display ("could not connect to display"), as under cron or a plain ssh command:
// a command that would start the program asks first. An X display counts once the server has
// accepted a connection; a Wayland display or any other platform Qt is told to use counts as named.
bool DisplayAvailable();

}  // namespace vesperon
