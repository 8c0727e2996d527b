#include "platform/linux/LogindPowerService.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include "platform/linux/BusProbe.h"

namespace vesperon {
namespace {

Q_LOGGING_CATEGORY(lcPower, "vesperon.power")

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// A desktop session manager that can end the session without asking the user. Programs still get
// their chance to save, which a logind TerminateSession does not give them.
struct SessionManager {
    QString service;
    QString path;
    QString interface;
    QString method;
    QVariantList args;
    bool replies;  // LXQt declares its logout as not replying: the sent call is all we get
};

const std::vector<SessionManager>& SessionManagers() {
    static const std::vector<SessionManager> list = {
        // GNOME (also Cinnamon, Budgie): mode 1 = no confirmation.
        {QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("/org/gnome/SessionManager"),
         QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("Logout"),
         {QVariant::fromValue(quint32(1))},
         true},
        // KDE Plasma 5.25 and later.
        {QStringLiteral("org.kde.Shutdown"),
         QStringLiteral("/Shutdown"),
         QStringLiteral("org.kde.Shutdown"),
         QStringLiteral("logout"),
         {},
         true},
        // Older KDE: no confirmation, log out only, default mode.
        {QStringLiteral("org.kde.ksmserver"),
         QStringLiteral("/KSMServer"),
         QStringLiteral("org.kde.KSMServerInterface"),
         QStringLiteral("logout"),
         {0, 0, 0},
         true},
        // Xfce: no dialog, saving allowed.
        {QStringLiteral("org.xfce.SessionManager"),
         QStringLiteral("/org/xfce/SessionManager"),
         QStringLiteral("org.xfce.Session.Manager"),
         QStringLiteral("Logout"),
         {false, true},
         true},
        {QStringLiteral("org.lxqt.session"),
         QStringLiteral("/LXQtSession"),
         QStringLiteral("org.lxqt.session"),
         QStringLiteral("logout"),
         {},
         false},
        // MATE: mode 1 = no confirmation.
        {QStringLiteral("org.mate.SessionManager"),
         QStringLiteral("/org/mate/SessionManager"),
         QStringLiteral("org.mate.SessionManager"),
         QStringLiteral("Logout"),
         {QVariant::fromValue(quint32(1))},
         true},
    };
    return list;
}

// The desktops' screen lockers on the session bus, asked in this order when logind cannot lock our
// session: the freedesktop.org interface (KDE Plasma, Xfce's screen saver and others; KDE also answers at
// the short path), then GNOME's.
struct ScreenLocker {
    QString service;
    QString path;
    QString interface;
};

const std::vector<ScreenLocker>& ScreenLockers() {
    static const std::vector<ScreenLocker> list = {
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver")},
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver")},
        {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver")},
    };
    return list;
}

// The reply of a service that is there but has no such object or method: worth trying its other path.
bool IsNoSuchObject(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
           name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

bool IsReply(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// Told when our session's LockedHint turns true (the screen locker says the screen is locked), or is
// no longer known and must be read again.
class LockedHintWatch final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void locked();
    void unknown();

public slots:
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != QLatin1String("org.freedesktop.login1.Session")) return;
        const QString hint = QStringLiteral("LockedHint");
        if (changed.value(hint).toBool()) emit locked();
        if (invalidated.contains(hint)) emit unknown();
    }
};

QString Describe(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return QStringLiteral("reply of signature \"%1\"").arg(reply.signature());
}

QDBusMessage ManagerCall(const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
    call.setArguments(args);
    return call;
}

// One request in flight. It owns the callback and its own bus connections, and deletes itself
// once it has answered.
class PendingRequest final : public QObject {
public:
    PendingRequest(int timeoutMs, PowerService::Callback done) : timeoutMs_(timeoutMs), done_(std::move(done)) {}

    // Also when the service goes with the request in flight (the program ends): no answer then.
    ~PendingRequest() override {
        // A connection still being made is waited for: no thread of ours outlives the request.
        for (std::thread& connecting : connecting_) connecting.join();
        // Drop the watchers before the connections they belong to.
        qDeleteAll(findChildren<QDBusPendingCallWatcher*>());
        for (const QString& name : connectionNames_) QDBusConnection::disconnectFromBus(name);
    }

    void Start(PowerRequest request) {
        switch (request.action) {
        case PowerAction::PowerOff:
            OnSystemBus([this] { AskThenDo(QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff")); });
            return;
        case PowerAction::Halt:
            OnSystemBus([this] { AskThenDo(QStringLiteral("CanHalt"), QStringLiteral("Halt")); });
            return;
        case PowerAction::Reboot:
            OnSystemBus([this] { AskThenDo(QStringLiteral("CanReboot"), QStringLiteral("Reboot")); });
            return;
        case PowerAction::Suspend:
            OnSystemBus([this] { AskThenDo(QStringLiteral("CanSuspend"), QStringLiteral("Suspend")); });
            return;
        case PowerAction::Hibernate:
            OnSystemBus([this] { AskThenDo(QStringLiteral("CanHibernate"), QStringLiteral("Hibernate")); });
            return;
        case PowerAction::Lock: OnSystemBus([this] { LockThroughLogind(); }); return;
        case PowerAction::LogOff:
            // A forced log-off ends the session at once; a polite one lets the desktop ask programs.
            if (request.force) return OnSystemBus([this] { TerminateOwnSession(); });
            LogOffThroughSessionManager();
            return;
        }
        qCInfo(lcPower) << "No request for the action" << static_cast<int>(request.action);
        FinishLater(PowerAnswer::Refused);
    }

private:
    using OnReply = std::function<void(const QDBusMessage&)>;

    // A connection of our own for each request: a bus that was missing at the first request may be
    // there at the next, and the shared default connection would remember the failure. It is made off
    // the GUI thread, and only once the bus has answered: libdbus would wait without limit for a bus
    // that accepts the connection and stays silent (a live bus answers in milliseconds: half a call's
    // time is plenty, and keeps the whole refusal within it). then runs on this thread with the
    // connection, which is not connected when the bus could not be reached.
    void Connect(QDBusConnection::BusType type, std::function<void(QDBusConnection)> then) {
        static int serial = 0;
        const QString name = QStringLiteral("vesperon-power-%1").arg(++serial);
        connectionNames_.push_back(name);
        const std::string address = type == QDBusConnection::SystemBus ? SystemBusAddress() : SessionBusAddress();
        connecting_.emplace_back([this, address, name, type, then = std::move(then)]() mutable {
            if (address.empty()) {
                QDBusConnection::connectToBus(type, name);
            } else if (ProbeBus(address, std::max(250, timeoutMs_ / 2)) == BusState::Silent) {
                qCInfo(lcPower) << "The bus at" << address.c_str() << "does not answer";
            } else {
                QDBusConnection::connectToBus(QString::fromStdString(address), name);
            }
            // Delivered on this object's (the GUI) thread; dropped if it is gone by then.
            QMetaObject::invokeMethod(
                this, [name, then = std::move(then)] { then(QDBusConnection(name)); }, Qt::QueuedConnection);
        });
    }

    // Runs then once the system bus connection is made (at once when it already is).
    void OnSystemBus(std::function<void()> then) {
        if (systemBus_) return then();
        Connect(QDBusConnection::SystemBus, [this, then = std::move(then)](QDBusConnection bus) {
            systemBus_ = std::move(bus);
            then();
        });
    }

    QDBusConnection SystemBus() const { return *systemBus_; }

    // Every call is asynchronous and bounded by the timeout; onReply gets the reply or an error
    // message (a timeout reads as org.freedesktop.DBus.Error.NoReply), always from the event loop.
    void Call(const QDBusConnection& bus, const QDBusMessage& call, OnReply onReply) {
        if (!bus.isConnected()) {
            const QDBusMessage failure =
                call.createErrorReply(QDBusError::Disconnected, QStringLiteral("no connection to the bus"));
            QMetaObject::invokeMethod(
                this, [onReply = std::move(onReply), failure] { onReply(failure); }, Qt::QueuedConnection);
            return;
        }
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs_), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [onReply = std::move(onReply)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    onReply(finished->reply());
                });
    }

    void AskThenDo(const QString& ask, const QString& action) {
        Call(SystemBus(), ManagerCall(ask), [this, ask, action](const QDBusMessage& reply) {
            if (!IsReply(reply)) return Refuse(ask, reply);
            if (reply.signature() != QLatin1String("s")) return Fail(ask, reply);
            const QString answer = reply.arguments().constFirst().toString();
            if (answer != QLatin1String("yes")) {
                qCInfo(lcPower) << ask << "answered" << answer << "- no request made";
                return Finish(PowerAnswer::Refused);
            }
            // interactive = false: never let polkit ask for a password at an unattended moment.
            Call(SystemBus(), ManagerCall(action, {false}), [this, action](const QDBusMessage& done) {
                if (!IsReply(done)) return Refuse(action, done);
                Finish(PowerAnswer::Accepted);
            });
        });
    }

    // then gets the session bus and the names on it (none when it cannot be reached or listed).
    void OnSessionBusNames(std::function<void(const QDBusConnection&, const QStringList&)> then) {
        Connect(QDBusConnection::SessionBus, [this, then = std::move(then)](const QDBusConnection& bus) {
            const QDBusMessage listNames = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
            Call(bus, listNames, [bus, then](const QDBusMessage& reply) {
                QStringList names;
                if (IsReply(reply) && reply.signature() == QLatin1String("as"))
                    names = reply.arguments().constFirst().toStringList();
                then(bus, names);
            });
        });
    }

    void LogOffThroughSessionManager() {
        OnSessionBusNames([this](const QDBusConnection& bus, const QStringList& names) {
            for (const SessionManager& manager : SessionManagers()) {
                if (names.contains(manager.service)) return AskSessionManager(bus, manager);
            }
            OnSystemBus([this] { TerminateOwnSession(); });
        });
    }

    // logind locks our own session (its screen locker listens for that); where logind has no session
    // of ours, refuses or is not there, the desktop's screen locker is asked itself.
    void LockThroughLogind() {
        FindOwnSession([this](const std::optional<QString>& id) {
            if (!id || id->isEmpty()) {
                qCInfo(lcPower) << "logind knows no session of ours - asking the screen lockers";
                return LockThroughScreenLockers();
            }
            Call(SystemBus(), ManagerCall(QStringLiteral("LockSession"), {*id}), [this, id](const QDBusMessage& reply) {
                if (IsReply(reply)) return ConfirmLock(*id);
                qCInfo(lcPower) << "LockSession failed:" << Describe(reply) << "- asking the screen lockers";
                LockThroughScreenLockers();
            });
        });
    }

    // logind accepting only means it sent our session its Lock signal: with no screen locker
    // listening, nothing locks. A locker that locked says so through the session's LockedHint; that
    // is waited for (told, or read at once in case it came first), at most a call's time. Without
    // it, the desktop's screen lockers are asked as when logind cannot lock.
    void ConfirmLock(const QString& id) {
        Call(SystemBus(), ManagerCall(QStringLiteral("GetSession"), {id}), [this](const QDBusMessage& reply) {
            if (!IsReply(reply) || reply.signature() != QLatin1String("o")) {
                qCInfo(lcPower) << "GetSession failed:" << Describe(reply) << "- asking the screen lockers";
                return LockThroughScreenLockers();
            }
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            auto* watch = new LockedHintWatch(this);
            connect(watch, &LockedHintWatch::locked, this, [this] { Finish(PowerAnswer::Accepted); });
            connect(watch, &LockedHintWatch::unknown, this, [this, path] { ReadLockedHint(path); });
            SystemBus().connect(kLogindService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), watch,
                                SLOT(Changed(QString, QVariantMap, QStringList)));
            ReadLockedHint(path);
            QTimer::singleShot(timeoutMs_, this, [this] {
                if (finished_) return;
                qCInfo(lcPower) << "LockSession was accepted, but no screen locker said it locked - asking the "
                                   "screen lockers";
                LockThroughScreenLockers();
            });
        });
    }

    void ReadLockedHint(const QString& path) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kLogindService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kLogindSession, QStringLiteral("LockedHint")});
        Call(SystemBus(), get, [this](const QDBusMessage& reply) {
            if (IsReply(reply) && reply.signature() == QLatin1String("v") &&
                qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool()) {
                Finish(PowerAnswer::Accepted);
            }
        });
    }

    void LockThroughScreenLockers() {
        if (askedLockers_) return;
        askedLockers_ = true;
        OnSessionBusNames(
            [this](const QDBusConnection& bus, const QStringList& names) { AskScreenLocker(bus, names, 0); });
    }

    // Asks the lockers from the index'th on, each bounded in time, until one locks.
    void AskScreenLocker(const QDBusConnection& bus, const QStringList& names, std::size_t index) {
        const std::vector<ScreenLocker>& lockers = ScreenLockers();
        while (index < lockers.size() && !names.contains(lockers[index].service)) ++index;
        if (index == lockers.size()) {
            qCInfo(lcPower) << "No screen locker answered - the screen is not locked";
            return Finish(PowerAnswer::Refused);
        }
        const ScreenLocker& locker = lockers[index];
        QDBusMessage call =
            QDBusMessage::createMethodCall(locker.service, locker.path, locker.interface, QStringLiteral("Lock"));
        call.setAutoStartService(false);
        Call(bus, call, [this, bus, names, index](const QDBusMessage& reply) {
            if (IsReply(reply)) return Finish(PowerAnswer::Accepted);
            const ScreenLocker& failed = ScreenLockers()[index];
            qCInfo(lcPower) << failed.service << failed.path << "did not lock:" << Describe(reply);
            // A locker that did not answer in time is not asked again at its other path.
            std::size_t next = index + 1;
            if (!IsNoSuchObject(reply)) {
                while (next < ScreenLockers().size() && ScreenLockers()[next].service == failed.service) ++next;
            }
            AskScreenLocker(bus, names, next);
        });
    }

    void AskSessionManager(const QDBusConnection& bus, const SessionManager& manager) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(manager.service, manager.path, manager.interface, manager.method);
        call.setArguments(manager.args);
        call.setAutoStartService(false);  // never start a session manager that is not running
        if (!manager.replies) {
            if (bus.send(call)) return FinishLater(PowerAnswer::Accepted);
            qCInfo(lcPower) << manager.service << "could not be reached";
            return OnSystemBus([this] { TerminateOwnSession(); });
        }
        Call(bus, call, [this, service = manager.service](const QDBusMessage& reply) {
            if (IsReply(reply)) return Finish(PowerAnswer::Accepted);
            qCInfo(lcPower) << service << "did not log out:" << Describe(reply) << "- asking logind";
            OnSystemBus([this] { TerminateOwnSession(); });
        });
    }

    // then gets our own session's id, as logind knows our process; else the one the login recorded
    // in our environment (empty when there is none). Nothing when logind answered in a form it does
    // not document; then has the reply logged first.
    void FindOwnSession(std::function<void(const std::optional<QString>&)> then) {
        const QVariantList pid = {QVariant::fromValue(quint32(::getpid()))};
        Call(SystemBus(), ManagerCall(QStringLiteral("GetSessionByPID"), pid), [this, then](const QDBusMessage& reply) {
            if (!IsReply(reply)) return then(qEnvironmentVariable("XDG_SESSION_ID"));
            if (reply.signature() != QLatin1String("o")) {
                qCWarning(lcPower) << "GetSessionByPID came back in an unexpected form:" << Describe(reply);
                return then(std::nullopt);
            }
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            QDBusMessage get = QDBusMessage::createMethodCall(
                kLogindService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get.setArguments({kLogindSession, QStringLiteral("Id")});
            Call(SystemBus(), get, [then](const QDBusMessage& idReply) {
                if (!IsReply(idReply)) return then(qEnvironmentVariable("XDG_SESSION_ID"));
                const QVariant id = idReply.signature() == QLatin1String("v")
                                        ? qvariant_cast<QDBusVariant>(idReply.arguments().constFirst()).variant()
                                        : QVariant();
                if (id.metaType() != QMetaType::fromType<QString>() || id.toString().isEmpty()) {
                    qCWarning(lcPower) << "The session's Id came back in an unexpected form:" << Describe(idReply);
                    return then(std::nullopt);
                }
                then(id.toString());
            });
        });
    }

    void TerminateOwnSession() {
        FindOwnSession([this](const std::optional<QString>& id) {
            if (!id) return Finish(PowerAnswer::Error);
            TerminateSession(*id);
        });
    }

    void TerminateSession(const QString& id) {
        if (id.isEmpty()) {
            qCInfo(lcPower) << "Our login session is unknown - no request made";
            return Finish(PowerAnswer::Refused);
        }
        Call(SystemBus(), ManagerCall(QStringLiteral("TerminateSession"), {id}), [this](const QDBusMessage& reply) {
            if (!IsReply(reply)) return Refuse(QStringLiteral("TerminateSession"), reply);
            Finish(PowerAnswer::Accepted);
        });
    }

    void Refuse(const QString& what, const QDBusMessage& reply) {
        qCInfo(lcPower) << what << "failed:" << Describe(reply);
        Finish(PowerAnswer::Refused);
    }

    void Fail(const QString& what, const QDBusMessage& reply) {
        qCWarning(lcPower) << what << "came back in an unexpected form:" << Describe(reply);
        Finish(PowerAnswer::Error);
    }

    void Finish(PowerAnswer answer) {
        if (finished_) return;
        finished_ = true;
        deleteLater();
        if (const PowerService::Callback done = std::exchange(done_, nullptr)) done(answer);
    }

    void FinishLater(PowerAnswer answer) {
        QMetaObject::invokeMethod(
            this, [this, answer] { Finish(answer); }, Qt::QueuedConnection);
    }

    int timeoutMs_;
    PowerService::Callback done_;
    bool finished_ = false;
    bool askedLockers_ = false;
    std::optional<QDBusConnection> systemBus_;
    std::vector<QString> connectionNames_;
    std::vector<std::thread> connecting_;  // each makes one connection, then ends
};

}  // namespace

LogindPowerService::LogindPowerService(int timeoutMs) : timeoutMs_(timeoutMs) {}

LogindPowerService::~LogindPowerService() = default;

void LogindPowerService::Request(PowerRequest request, Callback done) {
    // The request lives until it has answered (or the service goes); the answer never comes before
    // this returns.
    auto* pending = new PendingRequest(timeoutMs_, std::move(done));
    pending->setParent(&requests_);
    pending->Start(request);
}

}  // namespace vesperon

#include "LogindPowerService.moc"
