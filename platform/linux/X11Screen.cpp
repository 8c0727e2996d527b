/*
 * Finds the X screen that DISPLAY names and that screen's root window by stepping through the
 * server's screen list.
 */
#include "platform/linux/X11Screen.h"

#include <QByteArray>
#include <QtGlobal>

namespace vesperon {

int DisplayScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    // A dot before the last colon belongs to the host, so "a.b:0" gives 0 and ":1.2" gives 2.
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

xcb_window_t DisplayRoot(xcb_connection_t* connection) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < DisplayScreenNumber() && roots.rem; ++i) xcb_screen_next(&roots);
    return roots.rem ? roots.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace vesperon
