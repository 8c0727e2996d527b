#include "platform/linux/DesktopDisplay.h"

#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

namespace vesperon {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool XServerAnswers() {
    if (!Set("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);  // also frees a connection that failed
    return answers;
}

}  // namespace

bool DisplayAvailable() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Without a choice Qt takes Wayland or X11 as the session is; either will do.
    std::string_view platforms = chosen && *chosen ? chosen : "wayland;xcb";
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        const std::string_view platform = platforms.substr(0, end);
        if (platform.starts_with("wayland")) {
            if (Set("WAYLAND_DISPLAY")) return true;
        } else if (platform == "xcb") {
            if (XServerAnswers()) return true;
        } else if (!platform.empty()) {
            return true;  // offscreen, vnc, eglfs ...: nothing of the session's to reach
        }
        if (end == std::string_view::npos) break;
        platforms.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace vesperon
