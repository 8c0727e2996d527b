/*
 * Tracks idle time through the Wayland compositor on a private connection, with libwayland-client
 * loaded at run time and the idle protocol tables built by hand. FindWaylandIdle connects, and
 * WaylandIdle::Open lists the registry's globals in one roundtrip and binds the seat and one idle
 * manager, preferring ext-idle-notify-v1 over org_kde_kwin_idle. After that, a QSocketNotifier on
 * the display's fd drives Dispatch, which sends compositor events through Told into one of two
 * Notification records. watch_ carries the caller's timeout and calls its listener. follow_ uses a
 * fixed one-second timeout so that IdleMs can estimate the current idle time. A failed read or
 * dispatch reports loss through the listener's lost handler, queued on the event loop.
 */
#include "platform/linux/WaylandIdle.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <wayland-client-core.h>

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>

#include "loader/LibraryFunction.h"

namespace vesperon {
namespace {

// The part of libwayland-client we use. Loaded with the first look for a source: a session that
// never sets an idle rule never loads it (under Qt's own Wayland platform it is there already).
struct Wayland {
    decltype(&wl_display_connect) display_connect = nullptr;
    decltype(&wl_display_disconnect) display_disconnect = nullptr;
    decltype(&wl_display_get_fd) display_get_fd = nullptr;
    decltype(&wl_display_dispatch_pending) display_dispatch_pending = nullptr;
    decltype(&wl_display_flush) display_flush = nullptr;
    decltype(&wl_display_prepare_read) display_prepare_read = nullptr;
    decltype(&wl_display_read_events) display_read_events = nullptr;
    decltype(&wl_display_cancel_read) display_cancel_read = nullptr;
    decltype(&wl_proxy_marshal_flags) proxy_marshal_flags = nullptr;
    decltype(&wl_proxy_add_listener) proxy_add_listener = nullptr;
    decltype(&wl_proxy_destroy) proxy_destroy = nullptr;
    decltype(&wl_proxy_get_version) proxy_get_version = nullptr;
    const wl_interface* registry = nullptr;
    const wl_interface* seat = nullptr;
    const wl_interface* callback = nullptr;
    bool loaded = false;
};

// Resolved once, in a function-local static. If the load fails, every later call returns nullptr
// without trying again.
const Wayland* LoadWayland() {
    static const Wayland api = [] {
        Wayland a;
        // Never unloaded: Qt's Wayland platform may share it.
        a.loaded = OpenLibrary("libwayland-client.so.0", {{"wl_registry_interface", a.registry},
                                                          {"wl_seat_interface", a.seat},
                                                          {"wl_callback_interface", a.callback},
                                                          {"wl_display_connect", a.display_connect},
                                                          {"wl_display_disconnect", a.display_disconnect},
                                                          {"wl_display_get_fd", a.display_get_fd},
                                                          {"wl_display_dispatch_pending", a.display_dispatch_pending},
                                                          {"wl_display_flush", a.display_flush},
                                                          {"wl_display_prepare_read", a.display_prepare_read},
                                                          {"wl_display_read_events", a.display_read_events},
                                                          {"wl_display_cancel_read", a.display_cancel_read},
                                                          {"wl_proxy_marshal_flags", a.proxy_marshal_flags},
                                                          {"wl_proxy_add_listener", a.proxy_add_listener},
                                                          {"wl_proxy_destroy", a.proxy_destroy},
                                                          {"wl_proxy_get_version", a.proxy_get_version}});
        return a;
    }();
    return api.loaded ? &api : nullptr;
}

// The two idle protocols, written out as wayland-scanner would: the generated code would name
// wl_seat_interface at link time, and the library is only loaded at run time.
//   ext_idle_notifier_v1: destroy; get_idle_notification(new_id, uint timeout, object wl_seat)
//   ext_idle_notification_v1: destroy; events idled, resumed
//   org_kde_kwin_idle: get_idle_timeout(new_id, object wl_seat, uint timeout)
//   org_kde_kwin_idle_timeout: release; simulate_user_activity; events idle, resumed
struct Protocols {
    // Each types array is indexed by argument position in a request signature, with null for plain
    // integers. For "nuo", index 0 is the new notification, 1 the uint and 2 the seat. For "nou",
    // index 0 is the new timeout, 1 the seat and 2 the uint.
    const wl_interface* extTypes[3] = {};
    const wl_interface* kdeTypes[3] = {};
    wl_message notifierRequests[2] = {};
    wl_message notificationRequests[1] = {};
    wl_message notificationEvents[2] = {};
    wl_message kdeIdleRequests[1] = {};
    wl_message kdeTimeoutRequests[2] = {};
    wl_message kdeTimeoutEvents[2] = {};
    // Each wl_interface is {name, version, request count, requests, event count, events}. Request
    // and event indexes are the wire opcodes used below.
    wl_interface notifier = {};
    wl_interface notification = {};
    wl_interface kdeIdle = {};
    wl_interface kdeTimeout = {};
};

// Filled once; the tables point into the object itself.
const Protocols& IdleProtocols(const wl_interface* seat) {
    static Protocols p;
    // The seat from the first call is captured. Every later call returns the same tables, whatever
    // seat it passes.
    static const bool filled = [seat] {
        p.notification = {"ext_idle_notification_v1", 1, 1, p.notificationRequests, 2, p.notificationEvents};
        p.notifier = {"ext_idle_notifier_v1", 1, 2, p.notifierRequests, 0, nullptr};
        p.kdeTimeout = {"org_kde_kwin_idle_timeout", 1, 2, p.kdeTimeoutRequests, 2, p.kdeTimeoutEvents};
        p.kdeIdle = {"org_kde_kwin_idle", 1, 1, p.kdeIdleRequests, 0, nullptr};
        p.extTypes[0] = &p.notification;
        // extTypes[1] stays null because the second argument of get_idle_notification is the uint
        // timeout.
        p.extTypes[2] = seat;
        p.kdeTypes[0] = &p.kdeTimeout;
        p.kdeTypes[1] = seat;
        // Requests and events with an empty signature read no entry of their types array, so the
        // shared array suffices for them.
        p.notifierRequests[0] = {"destroy", "", p.extTypes};
        p.notifierRequests[1] = {"get_idle_notification", "nuo", p.extTypes};
        p.notificationRequests[0] = {"destroy", "", p.extTypes};
        p.notificationEvents[0] = {"idled", "", p.extTypes};
        p.notificationEvents[1] = {"resumed", "", p.extTypes};
        p.kdeIdleRequests[0] = {"get_idle_timeout", "nou", p.kdeTypes};
        p.kdeTimeoutRequests[0] = {"release", "", p.kdeTypes};
        p.kdeTimeoutRequests[1] = {"simulate_user_activity", "", p.kdeTypes};
        p.kdeTimeoutEvents[0] = {"idle", "", p.kdeTypes};
        p.kdeTimeoutEvents[1] = {"resumed", "", p.kdeTypes};
        return true;
    }();
    (void)filled;
    return p;
}

// kAnswerMs is the total budget for one Roundtrip. kFollowMs is the timeout of follow_, so IdleMs
// reads 0 during the first second without input.
constexpr int kAnswerMs = 1000;  // a compositor answers in far less
constexpr std::int64_t kFollowMs = 1000;

struct Global {
    std::uint32_t name;
    std::string interface;
};

// Owns the display connection passed in and disconnects it on destruction. It is usable only after
// Open returns true.
class WaylandIdle final : public QObject, public IdleSource {
public:
    WaylandIdle(const Wayland& wl, wl_display* display, const Clock& clock)
        : wl_(wl), protocols_(IdleProtocols(wl.seat)), display_(display), clock_(clock) {}

    // The notifier goes first so no Dispatch runs during teardown. Notifications are dropped
    // before the manager and seat, and the display is disconnected last because every proxy sends
    // through it.
    ~WaylandIdle() override {
        delete socket_;
        Drop(watch_);
        Drop(follow_);
        for (wl_proxy* proxy : {manager_, seat_}) {
            if (proxy) wl_.proxy_destroy(proxy);
        }
        wl_.display_disconnect(display_);
    }

    // Finds the protocol and a seat; false when the compositor offers neither or does not answer.
    bool Open() {
        // Opcode 1 of wl_display is get_registry. The null fills the new_id slot, which the
        // library replaces with the new proxy.
        auto* registry = wl_.proxy_marshal_flags(Display(), 1 /* get_registry */, wl_.registry,
                                                 wl_.proxy_get_version(Display()), 0, nullptr);
        static const struct {
            void (*global)(void*, wl_proxy*, std::uint32_t, const char*, std::uint32_t);
            void (*remove)(void*, wl_proxy*, std::uint32_t);
        } kRegistry = {[](void* data, wl_proxy*, std::uint32_t name, const char* interface, std::uint32_t) {
                           static_cast<std::vector<Global>*>(data)->push_back({name, interface});
                       },
                       [](void*, wl_proxy*, std::uint32_t) {}};
        std::vector<Global> globals;
        wl_.proxy_add_listener(registry, Functions(&kRegistry), &globals);
        const bool answered = Roundtrip();
        const auto find = [&globals](const char* interface) {
            return std::find_if(globals.begin(), globals.end(),
                                [interface](const Global& g) { return g.interface == interface; });
        };
        const auto ext = find("ext_idle_notifier_v1");
        const auto kde = find("org_kde_kwin_idle");
        const auto seat = find("wl_seat");
        // If the roundtrip timed out, nothing is bound and Open fails below. When the compositor
        // lists both managers, ext wins, because kde_ is set only when ext is absent.
        if (answered && seat != globals.end() && (ext != globals.end() || kde != globals.end())) {
            kde_ = ext == globals.end();
            const wl_interface* manager = kde_ ? &protocols_.kdeIdle : &protocols_.notifier;
            manager_ = Bind(registry, kde_ ? kde->name : ext->name, manager);
            seat_ = Bind(registry, seat->name, wl_.seat);
        }
        wl_.proxy_destroy(registry);
        // The second roundtrip makes sure the compositor has handled both binds. On false, the
        // caller's unique_ptr destroys this object, which releases whatever was bound.
        if (!manager_ || !seat_ || !Roundtrip()) return false;
        // Created only once Open succeeds, so the destructor may delete a null socket_.
        socket_ = new QSocketNotifier(wl_.display_get_fd(display_), QSocketNotifier::Read);
        connect(socket_, &QSocketNotifier::activated, this, [this] { Dispatch(); });
        return true;
    }

    std::string Name() const override { return kde_ ? "Wayland org_kde_kwin_idle" : "Wayland ext-idle-notify-v1"; }

    // Notify drops the previous watch first, so each call restarts the count from now and replaces
    // the listener.
    void Watch(std::int64_t afterMs, Listener listener) override {
        listener_ = std::move(listener);
        Notify(watch_, afterMs);
    }

    // Flushing sends the destroy request at once, rather than leaving it queued until the next
    // request.
    void Stop() override {
        listener_ = {};
        Drop(watch_);
        Flush();
    }

    // Example: follow_ reports idle at 5000, so the last input was near 4000. At now = 7000, idle
    // = 7000 − 5000 + 1000 = 3000. If watch_ was created at 6500, the cap below lowers this to
    // 500. With neither proxy alive, the result is nullopt.
    std::optional<std::int64_t> IdleMs() override {
        const std::int64_t now = clock_.MonotonicMs();
        std::optional<std::int64_t> idle;
        if (follow_.proxy) idle = follow_.idle ? now - follow_.idleAt + follow_.timeoutMs : 0;
        if (watch_.proxy && watch_.idle) idle = std::max(idle.value_or(0), now - watch_.idleAt + watch_.timeoutMs);
        // As the watch counts it: never from before it began.
        if (idle && watch_.proxy) idle = std::min(*idle, now - watch_.createdAt);
        return idle;
    }

    // This is a no-op when follow_ is already in the requested state.
    void Follow(bool on) override {
        if (on == (follow_.proxy != nullptr)) return;
        if (on) return Notify(follow_, kFollowMs);
        Drop(follow_);
        Flush();
    }

private:
    // One idle notification of the compositor's, and what it last told.
    struct Notification {
        // The static event handlers receive only this record as data, so owner leads them back to
        // the source.
        WaylandIdle* owner = nullptr;
        wl_proxy* proxy = nullptr;
        std::int64_t timeoutMs = 0;
        std::int64_t createdAt = 0;
        bool idle = false;
        std::int64_t idleAt = 0;  // monotonic ms of the idle event
    };

    using Handler = void (*)(void*, wl_proxy*);
    // Listener structs here list their handlers in event order. This cast hands such a struct to
    // proxy_add_listener as its array of function pointers.
    static void (**Functions(const void* table))(void) {
        return const_cast<void (**)(void)>(reinterpret_cast<void (*const*)(void)>(table));
    }

    wl_proxy* Display() const { return reinterpret_cast<wl_proxy*>(display_); }

    wl_proxy* Bind(wl_proxy* registry, std::uint32_t name, const wl_interface* interface) {
        // The registry's bind request (opcode 0) takes the global's name, the interface name, the
        // version (always 1 here) and a null new_id slot.
        return wl_.proxy_marshal_flags(registry, 0 /* bind */, interface, 1, 0, name, interface->name, 1u, nullptr);
    }

    // Negative timeouts become 0, and values above the protocol's uint range are capped. For
    // example, 5000000000 ms becomes 4294967295.
    void Notify(Notification& n, std::int64_t timeoutMs) {
        Drop(n);
        n.owner = this;
        n.timeoutMs = std::max<std::int64_t>(timeoutMs, 0);
        n.createdAt = clock_.MonotonicMs();
        const auto timeout = static_cast<std::uint32_t>(std::min<std::int64_t>(n.timeoutMs, UINT32_MAX));
        // The argument order follows each signature: the KDE request takes the seat before the
        // timeout, the ext request the timeout before the seat, at opcode 1.
        n.proxy = kde_ ? wl_.proxy_marshal_flags(manager_, 0 /* get_idle_timeout */, &protocols_.kdeTimeout, 1, 0,
                                                 nullptr, seat_, timeout)
                       : wl_.proxy_marshal_flags(manager_, 1 /* get_idle_notification */, &protocols_.notification, 1,
                                                 0, nullptr, timeout, seat_);
        static const struct {
            Handler idle;
            Handler resumed;
        } kEvents = {[](void* data, wl_proxy*) { static_cast<Notification*>(data)->owner->Told(data, true); },
                     [](void* data, wl_proxy*) { static_cast<Notification*>(data)->owner->Told(data, false); }};
        // A null proxy gets no listener. IdleMs and Drop then treat this notification as absent.
        if (n.proxy) wl_.proxy_add_listener(n.proxy, Functions(&kEvents), &n);
        Flush();
    }

    void Drop(Notification& n) {
        // Opcode 0 is destroy for ext_idle_notification_v1 and release for
        // org_kde_kwin_idle_timeout. WL_MARSHAL_FLAG_DESTROY frees the proxy after the request is
        // sent.
        if (n.proxy) wl_.proxy_marshal_flags(n.proxy, 0 /* destroy, release */, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        n.proxy = nullptr;
        n.idle = false;
    }

    // Events on follow_ only update its record. Only events on watch_ reach the listener.
    void Told(void* data, bool idle) {
        auto& n = *static_cast<Notification*>(data);
        n.idle = idle;
        if (idle) n.idleAt = clock_.MonotonicMs();
        if (&n != &watch_) return;
        // Called last: the listener may renew or stop the watch.
        if (const auto tell = idle ? listener_.idle : listener_.active) tell();
    }

    void Flush() { wl_.display_flush(display_); }

    // Waits for the compositor to have handled every request so far, at most kAnswerMs.
    bool Roundtrip() {
        bool done = false;
        auto* callback = wl_.proxy_marshal_flags(Display(), 0 /* sync */, wl_.callback,
                                                 wl_.proxy_get_version(Display()), 0, nullptr);
        static const struct {
            void (*done)(void*, wl_proxy*, std::uint32_t);
        } kCallback = {[](void* data, wl_proxy*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
        wl_.proxy_add_listener(callback, Functions(&kCallback), &done);
        const std::int64_t deadline = clock_.MonotonicMs() + kAnswerMs;
        bool ok = true;
        while (!done && ok) {
            while (ok && wl_.display_prepare_read(display_) != 0) ok = wl_.display_dispatch_pending(display_) >= 0;
            if (!ok) break;
            if (done) {
                wl_.display_cancel_read(display_);
                break;
            }
            Flush();
            pollfd ready{wl_.display_get_fd(display_), POLLIN, 0};
            // The remaining time is recomputed on every pass, so the whole loop waits at most
            // kAnswerMs.
            const auto left = static_cast<int>(deadline - clock_.MonotonicMs());
            if (left <= 0 || poll(&ready, 1, left) <= 0) {
                wl_.display_cancel_read(display_);
                ok = false;
                break;
            }
            ok = wl_.display_read_events(display_) >= 0 && wl_.display_dispatch_pending(display_) >= 0;
        }
        wl_.proxy_destroy(callback);
        return done;
    }

    void Dispatch() {
        // When prepare_read fails, events are already queued, so the read is skipped and only the
        // queue is dispatched. A failed read or dispatch means the connection is gone.
        if (wl_.display_prepare_read(display_) == 0 && wl_.display_read_events(display_) < 0) return Lose();
        if (wl_.display_dispatch_pending(display_) < 0) return Lose();
        Flush();
    }

    // The compositor has gone: told from the event loop, since the listener may end this source.
    void Lose() {
        // Disabling the notifier stops repeated activations on the dead fd. Exchanging the
        // listener empties it, so a second queued call finds no lost handler, and Qt drops a
        // queued call whose context object has been destroyed.
        socket_->setEnabled(false);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const auto lost = std::exchange(listener_, {}).lost) lost();
            },
            Qt::QueuedConnection);
    }

    // wl_ and protocols_ refer to function-local statics, which outlive every source.
    const Wayland& wl_;
    const Protocols& protocols_;
    wl_display* display_;
    const Clock& clock_;
    bool kde_ = false;
    wl_proxy* manager_ = nullptr;
    wl_proxy* seat_ = nullptr;
    QSocketNotifier* socket_ = nullptr;
    Notification watch_;
    Notification follow_;  // a short notification while the window shows the idle time
    Listener listener_;
};

}  // namespace

// Returns nullptr when WAYLAND_DISPLAY is unset, the library or the connection fails, or Open
// fails. display_connect(nullptr) connects to the display that WAYLAND_DISPLAY names. From
// construction on, the source owns the display and disconnects it, even when Open fails.
std::unique_ptr<IdleSource> FindWaylandIdle(const Clock& clock) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
    const Wayland* wl = LoadWayland();
    if (!wl) return nullptr;
    wl_display* display = wl->display_connect(nullptr);
    if (!display) return nullptr;
    auto source = std::make_unique<WaylandIdle>(*wl, display, clock);
    if (!source->Open()) return nullptr;
    return source;
}

}  // namespace vesperon
