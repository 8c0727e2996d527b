/*
 * Reads how long the user has been idle from desktop and logind services over D-Bus, and lists the
 * programs that block idling. Each Find builds a query and keeps it only if one test call through
 * Found answers in the expected form. Desktop queries use Qt's shared session connection. Logind
 * work runs on a private system-bus connection that SystemBus opens only after ProbeBus has seen
 * the bus answer, so a silent bus costs kIdleCallMs rather than a hang.
 */
#include "platform/linux/BusIdle.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

#include "platform/linux/BusProbe.h"

namespace vesperon {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// One bounded call; an error message when there is no answer in time.
QDBusMessage Call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    call.setAutoStartService(false);  // a service that is not running is not there
    // Blocks the calling thread for up to kIdleCallMs; callers must pass the result through
    // Answered before reading its arguments.
    return bus.call(call, QDBus::Block, kIdleCallMs);
}

// True only for a normal reply with exactly this signature, so an error, a timeout or a reply
// typed "i" where "u" was expected all count as no answer.
bool Answered(const QDBusMessage& reply, const char* signature) {
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String(signature);
}

// A connection of our own to the system bus, made only once the bus has answered (libdbus would
// wait without limit for one that stays silent); disconnected with the object.
class SystemBus {
public:
    SystemBus() {
        // Each instance gets a fresh name, such as vesperon-idle-1 and then vesperon-idle-2,
        // because Qt hands back the existing connection for a name already in use, and one
        // destructor's disconnect would then cut off another instance.
        static int serial = 0;
        name_ = QStringLiteral("vesperon-idle-%1").arg(++serial);
        const std::string address = SystemBusAddress();
        // Only an empty address or a Silent probe stops here; Unreachable and Unknown still let Qt
        // try, and it connects or fails by itself.
        if (address.empty() || ProbeBus(address, kIdleCallMs) == BusState::Silent) return;
        bus_ = QDBusConnection::connectToBus(QString::fromStdString(address), name_);
    }
    ~SystemBus() { QDBusConnection::disconnectFromBus(name_); }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    const QDBusConnection& Bus() const { return bus_; }
    bool Connected() const { return bus_.isConnected(); }

private:
    QString name_;
    QDBusConnection bus_{QString()};
};

// A query that asks one method returning the idle time in milliseconds as an unsigned number.
class MethodIdle final : public IdleQuery {
public:
    MethodIdle(std::string name, QString service, QString path, QString interface, QString method)
        : name_(std::move(name)),
          service_(std::move(service)),
          path_(std::move(path)),
          interface_(std::move(interface)),
          method_(std::move(method)) {}

    std::string Name() const override { return name_; }

    std::optional<std::int64_t> IdleMs() override {
        const QDBusMessage reply = Call(QDBusConnection::sessionBus(), service_, path_, interface_, method_);
        // Both 64-bit ("t") and 32-bit ("u") unsigned replies are accepted. The value is capped at
        // 2^62, so the cast to a signed 64-bit number never turns negative.
        if (Answered(reply, "t") || Answered(reply, "u")) {
            return static_cast<std::int64_t>(
                std::min<qulonglong>(reply.arguments().constFirst().toULongLong(), qulonglong{1} << 62));
        }
        return std::nullopt;
    }

private:
    std::string name_;
    QString service_, path_, interface_, method_;
};

// Runs the query once as a test. An absent service, or one answering in another form, gives
// nullptr and the query is dropped.
std::unique_ptr<IdleQuery> Found(std::unique_ptr<IdleQuery> query) {
    if (!query->IdleMs()) return nullptr;
    return query;
}

// Holds its own system-bus connection for its whole life; clock_ is a reference, so the Clock
// passed in must outlive the query.
class LogindIdle final : public IdleQuery {
public:
    LogindIdle(const Clock& clock, QString sessionPath) : clock_(clock), sessionPath_(std::move(sessionPath)) {}

    std::string Name() const override { return "logind IdleHint"; }

    std::optional<std::int64_t> IdleMs() override {
        if (!system_.Connected()) return std::nullopt;
        const QDBusMessage reply =
            Call(system_.Bus(), kLogind, sessionPath_, kProperties, QStringLiteral("GetAll"), {kLogindSession});
        if (!Answered(reply, "a{sv}")) return std::nullopt;
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        const QVariant hint = properties.value(QStringLiteral("IdleHint"));
        const QVariant since = properties.value(QStringLiteral("IdleSinceHintMonotonic"));
        // Properties of any type other than bool and uint64 count as no answer.
        if (hint.metaType() != QMetaType::fromType<bool>() || since.metaType() != QMetaType::fromType<qulonglong>())
            return std::nullopt;
        if (!hint.toBool()) return 0;
        // The hint's time is in microseconds: 90,000,000 becomes 90,000 ms, and with the clock at
        // 150,000 ms the idle time below is 60,000 ms.
        const auto sinceMs = static_cast<std::int64_t>(since.toULongLong() / 1000);
        // Clamped at zero, so a timestamp ahead of the clock's reading never yields a negative
        // idle time.
        return std::max<std::int64_t>(clock_.MonotonicMs() - sinceMs, 0);
    }

private:
    const Clock& clock_;
    QString sessionPath_;
    SystemBus system_;
};

// Our own session's object: logind knows our process; else the session the login recorded.
QString OwnSessionPath(const QDBusConnection& bus) {
    // Only when logind gives no object path for our pid is XDG_SESSION_ID tried. With neither, the
    // result is empty and FindLogindIdle gives up.
    const QDBusMessage byPid = Call(bus, kLogind, kLogindPath, kLogindManager, QStringLiteral("GetSessionByPID"),
                                    {QVariant::fromValue(quint32(::getpid()))});
    if (Answered(byPid, "o")) return qvariant_cast<QDBusObjectPath>(byPid.arguments().constFirst()).path();
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    const QDBusMessage byId = Call(bus, kLogind, kLogindPath, kLogindManager, QStringLiteral("GetSession"), {id});
    return Answered(byId, "o") ? qvariant_cast<QDBusObjectPath>(byId.arguments().constFirst()).path() : QString();
}

std::string Holder(const QString& who, const QString& why) {
    // Gives "who: why", or just who when the reason is empty, for example "player: video" or
    // "player".
    return (why.isEmpty() ? who : who + QStringLiteral(": ") + why).toStdString();
}

void LogindHolders(std::vector<std::string>& holders) {
    const SystemBus system;
    if (!system.Connected()) return;
    const QDBusMessage reply =
        Call(system.Bus(), kLogind, kLogindPath, kLogindManager, QStringLiteral("ListInhibitors"));
    // Each entry is (what, who, why, mode, uid, pid); uid and pid are read only to move past them.
    if (!Answered(reply, "a(ssssuu)")) return;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        quint32 uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // what is a colon-separated list, so "sleep:idle" counts and "sleep" does not; inhibitors
        // whose mode is not "block" are skipped.
        if (mode == QLatin1String("block") && what.split(QLatin1Char(':')).contains(QLatin1String("idle")))
            holders.push_back(Holder(who, why));
    }
    list.endArray();
}

void GnomeHolders(std::vector<std::string>& holders) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.gnome.SessionManager");
    const QDBusMessage reply =
        Call(bus, service, QStringLiteral("/org/gnome/SessionManager"), service, QStringLiteral("GetInhibitors"));
    if (!Answered(reply, "ao")) return;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    const QString inhibitor = QStringLiteral("org.gnome.SessionManager.Inhibitor");
    constexpr quint32 kIdleFlag = 8;
    list.beginArray();
    while (!list.atEnd()) {
        QDBusObjectPath path;
        list >> path;
        const auto ask = [&](const char* method) {
            // Each inhibitor costs up to three more calls, each bounded by kIdleCallMs; a missing
            // first argument reads as 0 or as an empty string.
            return Call(bus, service, path.path(), inhibitor, QLatin1String(method)).arguments().value(0);
        };
        // Inhibitors whose flags lack the bit valued 8 are skipped before their name is asked.
        if (!(ask("GetFlags").toUInt() & kIdleFlag)) continue;
        holders.push_back(Holder(ask("GetAppId").toString(), ask("GetReason").toString()));
    }
    list.endArray();
}

}  // namespace

std::unique_ptr<IdleQuery> FindMutterIdle() {
    const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    return Found(std::make_unique<MethodIdle>("GNOME Mutter IdleMonitor", service,
                                              QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), service,
                                              QStringLiteral("GetIdletime")));
}

std::unique_ptr<IdleQuery> FindKdeIdle() {
    // XDG_CURRENT_DESKTOP is a colon list, such as "KDE" or "X-Custom:KDE"; without KDE in it, no
    // call is made at all.
    if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QLatin1String("KDE")))
        return nullptr;
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    return Found(std::make_unique<MethodIdle>("KDE org.freedesktop.ScreenSaver", service,
                                              QStringLiteral("/ScreenSaver"), service,
                                              QStringLiteral("GetSessionIdleTime")));
}

std::unique_ptr<IdleQuery> FindLogindIdle(const Clock& clock) {
    // This connection serves only the session lookup and closes on return; LogindIdle opens its
    // own.
    const SystemBus probe;
    if (!probe.Connected()) return nullptr;
    const QString path = OwnSessionPath(probe.Bus());
    if (path.isEmpty()) return nullptr;
    return Found(std::make_unique<LogindIdle>(clock, path));
}

std::vector<std::string> IdleInhibitorHolders() {
    std::vector<std::string> holders;
    LogindHolders(holders);
    // logind's holders come first, then GNOME's; a program listed by both appears twice.
    GnomeHolders(holders);
    return holders;
}

}  // namespace vesperon
