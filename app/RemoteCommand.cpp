/*
 * Runs on the client side of the bus interface, in a second process that found the instance lock
 * taken. Each request first waits, bounded, for the instance to take its bus name, then sends one
 * blocking method call that never auto-starts a service. A reply is mapped to printed text and an
 * exit code; for status the returned map is turned back into a TaskStatus by StatusFrom, so
 * StatusReport prints it exactly as it would in the running instance.
 */
#include "app/RemoteCommand.h"

#include <cstdio>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

#include "app/ControlService.h"
#include "engine/Clock.h"
#include "engine/Translate.h"

namespace vesperon {
namespace {

// The same bound applies to the wait for the name and to each call, so one command waits at most
// about 20 seconds in total.
constexpr int kCallMs = 10'000;

void Print(std::FILE* to, const std::string& text) {
    std::fputs(text.c_str(), to);
    // Adds a missing final newline; an empty text prints nothing at all.
    if (!text.empty() && text.back() != '\n') std::fputc('\n', to);
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The instance holds the lock from its first moments but takes its name on the bus only once its
// icon shows: a command sent in between waits for the name (bounded) rather than failing.
void AwaitInstanceName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QLatin1String(ControlService::kService);
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    // Whichever comes first, registration or the timeout, ends the loop; after a timeout the call
    // is still tried and its error reply reports the failure.
    QTimer::singleShot(kCallMs, &loop, &QEventLoop::quit);
    // Asked after the watch is set, so a name taken in between is not missed.
    if (bus.interface() && bus.interface()->isServiceRegistered(name).value()) return;
    loop.exec();
}

// The instance's answer; an error reply when it could not be reached.
QDBusMessage Ask(const QString& method, const QVariantList& args) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(ControlService::kService), QLatin1String(ControlService::kPath),
                                       QLatin1String(ControlService::kService), method);
    call.setArguments(args);
    // With auto-start off, an absent name yields an error reply instead of the bus launching
    // another copy of the program.
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, kCallMs);
}

TaskStatus StatusFrom(const QVariantMap& task) {
    TaskStatus status;
    status.counting = !task.isEmpty();
    // A missing or unknown action name falls back to kActionNone.
    status.action = ActionFromName(Utf8(task.value(QStringLiteral("action")).toString())).value_or(kActionNone);
    status.force = task.value(QStringLiteral("force")).toBool();
    // Unlike the other flags, powerOff reads true when the key is absent, as in an empty map.
    status.powerOff = task.value(QStringLiteral("powerOff"), true).toBool();
    status.daily = task.value(QStringLiteral("daily")).toBool();
    if (task.contains(QStringLiteral("due")))
        status.due = ParseIsoLocalText(Utf8(task.value(QStringLiteral("due")).toString()));
    if (task.contains(QStringLiteral("afterPid"))) {
        status.afterPid = task.value(QStringLiteral("afterPid")).toLongLong();
        status.afterProcess = Utf8(task.value(QStringLiteral("afterProcess")).toString());
    }
    if (task.contains(QStringLiteral("idleRuleSeconds"))) {
        const qlonglong rule = task.value(QStringLiteral("idleRuleSeconds")).toLongLong();
        status.idleRule =
            IdleRule{static_cast<std::int32_t>(rule / 60), task.value(QStringLiteral("respectInhibitors")).toBool()};
        if (task.contains(QStringLiteral("idleSeconds")))
            status.idleMs = task.value(QStringLiteral("idleSeconds")).toLongLong() * 1000;
        status.idleSource = Utf8(task.value(QStringLiteral("idleSource")).toString());
        for (const QString& holder : task.value(QStringLiteral("heldBy")).toStringList())
            status.heldBy.push_back(Utf8(holder));
    }
    return status;
}

}  // namespace

bool AskToShowWindow() {
    if (!QDBusConnection::sessionBus().isConnected()) return false;
    // A launcher hands the token to the program it starts; the running window is the one to use it.
    QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // An empty token is still sent; ShowWindow then skips setting it.
    if (token.isEmpty()) token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    AwaitInstanceName();
    // True only for a method return; a timeout or unknown-name error counts as unreachable.
    return Ask(QStringLiteral("ShowWindow"), {token}).type() == QDBusMessage::ReplyMessage;
}

int RunRemoteCommand(const Command& command, const Clock& clock, const LocaleInfo& locale) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        Print(stderr, Tr("Vesperon runs, but cannot be reached: there is no session bus (DBUS_SESSION_BUS_ADDRESS)."));
        return kExitNoInstance;
    }
    AwaitInstanceName();
    QDBusMessage reply;
    switch (command.kind) {
    case CommandKind::Schedule: {
        const ScheduleRequest& r = command.schedule;
        reply = Ask(QStringLiteral("Schedule"),
                    {QString::fromUtf8(ActionName(r.action).data()), QString::fromStdString(r.at),
                     QString::fromStdString(r.day), QString::fromStdString(r.in), r.force, r.powerOff});
        break;
    }
    case CommandKind::AfterProcess: {
        const AfterProcessRequest& r = command.afterProcess;
        reply = Ask(QStringLiteral("ScheduleAfterProcess"),
                    {QString::fromUtf8(ActionName(r.action).data()), static_cast<uint>(r.pid), r.force, r.powerOff});
        break;
    }
    case CommandKind::WhenIdle: {
        const IdleRequest& r = command.idle;
        reply = Ask(QStringLiteral("ScheduleWhenIdle"),
                    {QString::fromUtf8(ActionName(r.action).data()), QString::fromStdString(r.idle),
                     r.respectInhibitors, r.force, r.powerOff});
        break;
    }
    case CommandKind::Cancel: reply = Ask(QStringLiteral("Cancel"), {}); break;
    case CommandKind::Status: reply = Ask(QStringLiteral("Status"), {}); break;
    // Kinds without a remote method get kExitRefused without any call being made.
    default: return kExitRefused;
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // TRANSLATORS: %1 is the bus's error message.
        Print(stderr, Fill(Tr("The running Vesperon did not answer: %1"), {Utf8(reply.errorMessage())}));
        return kExitNoInstance;
    }
    const QVariantList out = reply.arguments();
    switch (command.kind) {
    case CommandKind::Cancel:
        // Cancel's single bool tells whether a task was actually stopped.
        if (out.value(0).toBool()) {
            Print(stdout, Tr("The task was cancelled."));
            return kExitDone;
        }
        Print(stderr, Tr("No task is counting down."));
        return kExitNoTask;
    case CommandKind::Status: {
        const auto task = qdbus_cast<QVariantMap>(out.value(0));  // a{sv} arrives as a QDBusArgument
        const CommandOutput output = StatusReport(StatusFrom(task), command.json, clock.Now(), locale);
        Print(stdout, output.text);
        return output.exitCode;
    }
    default:
        // Argument 0 is the slot's bool return, argument 1 the message out-argument, the order
        // ControlService's slots produce.
        if (!out.value(0).toBool()) {
            Print(stderr, Utf8(out.value(1).toString()));
            return kExitRefused;
        }
        Print(stdout, Utf8(out.value(1).toString()));
        return kExitDone;
    }
}

}  // namespace vesperon
