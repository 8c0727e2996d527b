/*
 * Reads the time since the last user input from the X server's MIT-SCREEN-SAVER extension, over
 * Qt's own xcb connection. libxcb-screensaver is loaded at run time. FindX11Idle hands out a
 * source only outside Wayland, with the extension present and a root window found, and only after
 * one query succeeds. Each IdleMs call then makes a blocking round trip to the server.
 */
#include "platform/linux/X11Idle.h"

#include <cstdlib>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

#include "loader/LibraryFunction.h"
#include "platform/linux/X11Screen.h"

namespace vesperon {
namespace {

// The part of libxcb-screensaver we use, loaded with the first look for a source: a session that
// never sets an idle rule never loads it.
struct ScreenSaver {
    decltype(&xcb_screensaver_query_info) query_info = nullptr;
    decltype(&xcb_screensaver_query_info_reply) query_info_reply = nullptr;
    xcb_extension_t* id = nullptr;
    bool loaded = false;
};

// Resolved once, in a function-local static. A failed load is not tried again.
const ScreenSaver* LoadScreenSaver() {
    static const ScreenSaver api = [] {
        ScreenSaver a;
        a.loaded = OpenLibrary("libxcb-screensaver.so.0", {{"xcb_screensaver_id", a.id},
                                                           {"xcb_screensaver_query_info", a.query_info},
                                                           {"xcb_screensaver_query_info_reply", a.query_info_reply}});
        return a;
    }();
    return api.loaded ? &api : nullptr;
}

class X11Idle final : public IdleQuery {
public:
    X11Idle(const ScreenSaver& api, xcb_connection_t* connection, xcb_window_t root)
        : api_(api), connection_(connection), root_(root) {}

    std::string Name() const override { return "X11 MIT-SCREEN-SAVER"; }

    std::optional<std::int64_t> IdleMs() override {
        xcb_screensaver_query_info_reply_t* reply =
            api_.query_info_reply(connection_, api_.query_info(connection_, root_), nullptr);
        if (!reply) return std::nullopt;
        const std::int64_t ms = reply->ms_since_user_input;
        std::free(reply);
        return ms;
    }

private:
    const ScreenSaver& api_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

}  // namespace

std::unique_ptr<IdleQuery> FindX11Idle() {
    // Whenever WAYLAND_DISPLAY is set, no X11 source is made, even if an X connection exists.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const ScreenSaver* api = LoadScreenSaver();
    if (!api) return nullptr;
    // This may send QueryExtension and wait for the answer. The result stays cached on the
    // connection.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, api->id);
    const xcb_window_t root = DisplayRoot(connection);
    if (!extension || !extension->present || root == XCB_WINDOW_NONE) return nullptr;
    auto query = std::make_unique<X11Idle>(*api, connection, root);
    // A server that lists the extension but fails the query gives no source.
    if (!query->IdleMs()) return nullptr;
    return query;
}

}  // namespace vesperon
