#include "platform/linux/TrayHostWatch.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QObject>

#include "platform/linux/X11Screen.h"

namespace vesperon {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

}  // namespace

// The StatusNotifier side, on the session bus: every answer comes later, on the GUI thread.
class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierHostWatch(
        std::function<void(bool known, bool watcher, bool host, bool menuOnClick, bool ownItem)> report)
        : report_(std::move(report)), bus_(QDBusConnection::sessionBus()) {
        if (!bus_.isConnected()) {
            report_(true, false, false, false, false);  // no session bus: nothing will come
            return;
        }
        auto* owner = new QDBusServiceWatcher(kWatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { Ask(); });
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered",
                                   "StatusNotifierItemRegistered", "StatusNotifierItemUnregistered"}) {
            bus_.connect(kWatcherService, kWatcherPath, kWatcherService, QLatin1String(signal), this, SLOT(Ask()));
        }
        Ask();
    }

public slots:
    // Asks whether a host is registered; a missing watcher answers with an error.
    void Ask() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kWatcherService, QStringLiteral("IsStatusNotifierHostRegistered")});
        get.setAutoStartService(false);  // never start a watcher that is not running
        const int serial = ++asked_;
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, 5000), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (serial != asked_) return;  // a later question is on its way
            const QDBusMessage reply = done->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
                // Not there at all, or there and not answering (no host worth the name either way).
                const bool there = reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
                                   reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
                report_(true, there, false, false, false);
                return;
            }
            const bool host = reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
            if (host) {
                AskWhoHosts(serial);
            } else {
                report_(true, true, false, false, false);
            }
        });
    }

private:
    // GNOME Shell runs its AppIndicator watcher and host in its own process; its left click opens
    // the menu whatever the item asks for. Any other host, or a process we cannot see, is taken as
    // one that activates the item on a click.
    void AskWhoHosts(int serial) {
        QDBusMessage pid = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        pid.setArguments({kWatcherService});
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(pid, 5000), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (serial != asked_) return;
            const QDBusMessage reply = done->reply();
            bool gnomeShell = false;
            if (reply.type() == QDBusMessage::ReplyMessage) {
                QFile comm(QStringLiteral("/proc/%1/comm").arg(reply.arguments().value(0).toUInt()));
                gnomeShell = comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "gnome-shell";
            }
            AskForOwnItem(serial, gnomeShell);
        });
    }

    // Qt decides by itself, when the icon is made, whether it is a StatusNotifier item, and serves
    // the item on a connection of its own: an item in the watcher's list whose connection belongs
    // to this process tells which it made. Entries are "service/path" (GNOME's "service@/path").
    void AskForOwnItem(int serial, bool gnomeShell) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kWatcherService, QStringLiteral("RegisteredStatusNotifierItems")});
        get.setAutoStartService(false);
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, 5000), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, serial, gnomeShell](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    if (serial != asked_) return;
                    QStringList services;
                    for (const QString& item :
                         done->reply().arguments().value(0).value<QDBusVariant>().variant().toStringList()) {
                        services << item.section(QLatin1Char('/'), 0, 0).section(QLatin1Char('@'), 0, 0);
                    }
                    AskWhoseItems(serial, gnomeShell, services);
                });
    }

    void AskWhoseItems(int serial, bool gnomeShell, const QStringList& services) {
        if (services.isEmpty()) {
            report_(true, true, true, gnomeShell, false);
            return;
        }
        // One question per item, answered in any order; the last answer reports.
        auto left = std::make_shared<int>(static_cast<int>(services.size()));
        auto ours = std::make_shared<bool>(false);
        for (const QString& service : services) {
            QDBusMessage pid = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            pid.setArguments({service});
            auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(pid, 5000), this);
            connect(pending, &QDBusPendingCallWatcher::finished, this,
                    [this, serial, gnomeShell, left, ours](QDBusPendingCallWatcher* done) {
                        done->deleteLater();
                        const QDBusMessage reply = done->reply();
                        *ours =
                            *ours || (reply.type() == QDBusMessage::ReplyMessage &&
                                      reply.arguments().value(0).toLongLong() == QCoreApplication::applicationPid());
                        if (--*left == 0 && serial == asked_) report_(true, true, true, gnomeShell, *ours);
                    });
        }
    }

    std::function<void(bool, bool, bool, bool, bool)> report_;
    QDBusConnection bus_;
    int asked_ = 0;
};

namespace {

// The X connection Qt uses, or none when the program does not run on X11.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// With onlyIfExists, an atom no client has made yet comes back as none rather than being made.
xcb_atom_t InternAtom(xcb_connection_t* connection, const std::string& name, bool onlyIfExists) {
    const auto reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The window a property of type WINDOW on `window` names, or none.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return named;
}

// An EWMH window manager names its check window on the root window and on the check window itself;
// a name left behind by one that has ended is on the root window only.
bool X11WindowManagerRunning() {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return true;  // not X11: the compositor is the window manager
    const xcb_window_t root = DisplayRoot(connection);
    const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK", true);
    if (root == XCB_WINDOW_NONE || check == XCB_ATOM_NONE) return false;
    const xcb_window_t named = WindowProperty(connection, root, check);
    return named != XCB_WINDOW_NONE && WindowProperty(connection, named, check) == named;
}

}  // namespace

// The XEmbed side: the owner of _NET_SYSTEM_TRAY_Sn. A tray that takes the selection tells every
// client through a MANAGER message on the root window; its going is the end of its window.
class XEmbedTrayWatch final : public QAbstractNativeEventFilter {
public:
    explicit XEmbedTrayWatch(std::function<void(bool)> report) : report_(std::move(report)) {
        connection_ = X11Connection();
        if (!connection_) return;
        root_ = DisplayRoot(connection_);
        if (root_ == XCB_WINDOW_NONE) return;
        selection_ = InternAtom(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(DisplayScreenNumber()), false);
        manager_ = InternAtom(connection_, "MANAGER", false);
        // MANAGER goes to the root window with the structure mask; keep whatever Qt asked for there.
        const auto attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_), nullptr);
        if (attributes) {
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
            std::free(attributes);
        }
        qGuiApp->installNativeEventFilter(this);
        Check();
    }
    ~XEmbedTrayWatch() override {
        if (qGuiApp && connection_) qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->window == root_ && client->type == manager_ && client->data.data32[1] == selection_) Check();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_) Check();
            break;
        default: break;
        }
        return false;  // Qt's own tray icon wants these too
    }

private:
    void Check() {
        const auto reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        owner_ = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        if (owner_ != XCB_WINDOW_NONE) {
            // Told when that tray's window goes.
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection_);
        }
        report_(owner_ != XCB_WINDOW_NONE);
    }

    std::function<void(bool)> report_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
};

TrayHostWatch::TrayHostWatch() {
    xembed_ = std::make_unique<XEmbedTrayWatch>([this](bool owned) {
        TrayHostState next = state_;
        next.xembedTray = owned;
        Update(next);
    });
    statusNotifier_ = std::make_unique<StatusNotifierHostWatch>(
        [this](bool known, bool watcher, bool host, bool menuOnClick, bool ownItem) {
            TrayHostState next = state_;
            next.statusNotifierKnown = known;
            next.statusNotifierWatcher = watcher;
            next.statusNotifierHost = host;
            next.menuOnClick = menuOnClick;
            next.ownStatusNotifierItem = ownItem;
            Update(next);
        });
}

TrayHostWatch::~TrayHostWatch() = default;

TrayHostState TrayHostWatch::Current() const { return state_; }

bool TrayHostWatch::WindowManagerRunning() const { return X11WindowManagerRunning(); }

void TrayHostWatch::OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

void TrayHostWatch::Update(const TrayHostState& next) {
    if (next == state_) return;
    state_ = next;
    if (changed_) changed_();
}

}  // namespace vesperon

#include "TrayHostWatch.moc"
