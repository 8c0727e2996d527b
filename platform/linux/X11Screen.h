#pragma once

#include <xcb/xcb.h>

namespace vesperon {

// The screen DISPLAY names: its ".n", else 0.
int DisplayScreenNumber();
// That screen's root window; XCB_WINDOW_NONE when the server has no such screen.
xcb_window_t DisplayRoot(xcb_connection_t* connection);

}  // namespace vesperon
