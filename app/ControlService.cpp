/*
 * Exposes the main window's single task on the session bus: the slots check a caller's request
 * through the same planners the command line uses, hand the accepted plan to the main window and
 * answer with a success flag plus a text in the message out-argument. The read-only properties and
 * Status() all read the window's TaskStatus afresh on each call, so nothing is cached here. Every
 * taskChanged from the window is passed on by Announce, both as this interface's TaskChanged
 * signal and as a standard PropertiesChanged signal.
 */
#include "app/ControlService.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include "engine/Clock.h"
#include "engine/CommandLine.h"
#include "engine/Countdown.h"
#include "engine/DateTime.h"
#include "engine/ProcessMonitor.h"
#include "ui/MainWindow.h"
#include "ui/widgets/Translate.h"

namespace vesperon {
namespace {

// The view is not null-terminated in general, so its size is passed explicitly rather than relying
// on a terminator.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Seconds since 1970 of a local clock time, as the system's time zone reads it.
qlonglong EpochSeconds(DateTime local) {
    // The date and time parts are rebuilt as a Qt local date-time, so a daylight-saving shift
    // between now and the due moment is handled by Qt rather than here.
    const CivilDate date = DecodeDate(local);
    const CivilTime time = DecodeTime(local);
    return QDateTime(QDate(date.year, date.month, date.day), QTime(time.hour, time.minute, time.second), Qt::LocalTime)
        .toSecsSinceEpoch();
}

// The action a caller named; nothing, with the names there are in message, for any other name.
std::optional<TaskAction> ChosenAction(const QString& action, QString& message) {
    // An unknown name leaves the optional empty and fills message, so callers only need to test
    // the result and return false.
    const std::optional<TaskAction> chosen = ActionFromName(action.toStdString());
    if (!chosen) {
        // TRANSLATORS: a D-Bus caller named no known action: %1 what it named, %2 the action names.
        message = ui::QTr("\"%1\" is not an action: use %2.").arg(action, Text(ActionNameList()));
    }
    return chosen;
}

// TRANSLATORS: follows the due moment when the task could not be saved: keep the leading space.
QString NotSavedNote() { return ui::QTr(" (not saved: it will not come back at the next start)"); }

}  // namespace

ControlService::ControlService(QObject* host, ui::MainWindow& main, const Clock& clock, const LocaleInfo& locale,
                               ProcessMonitor& processes)
    : QDBusAbstractAdaptor(host), main_(main), clock_(clock), locale_(locale), processes_(processes) {
    // Every change the window reports goes out on the bus through Announce, whether it came from
    // this service, the dialog or a timer.
    connect(&main_, &ui::MainWindow::taskChanged, this, &ControlService::Announce);
}

// Callers get false when there is no session bus; main prints a warning for that only when a
// command started the instance.
bool ControlService::Register() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The object is exported before the name is taken, so a client that sees the name appear
    // always finds the object at kPath.
    if (!bus.registerObject(QLatin1String(kPath), parent())) return false;
    if (!bus.registerService(QLatin1String(kService))) {
        // Undone so that a failed name request leaves no half-registered object on the bus.
        bus.unregisterObject(QLatin1String(kPath));
        return false;
    }
    return true;
}

QString ControlService::Action() const {
    const TaskStatus status = main_.Status();
    // An empty string stands for no task counting down.
    return status.counting ? Text(ActionName(status.action)) : QString();
}

qlonglong ControlService::Due() const {
    const TaskStatus status = main_.Status();
    // Zero when nothing counts down or the task has no due moment, as with an after-process or
    // idle task.
    return status.counting && status.due ? EpochSeconds(*status.due) : 0;
}

bool ControlService::Daily() const { return main_.Status().daily; }
bool ControlService::Force() const { return main_.Status().force; }
bool ControlService::PowerOff() const { return main_.Status().powerOff; }

uint ControlService::AfterPid() const {
    const TaskStatus status = main_.Status();
    // Zero means no process is being waited for.
    return status.afterPid ? static_cast<uint>(*status.afterPid) : 0;
}

bool ControlService::Schedule(const QString& action, const QString& at, const QString& day, const QString& in,
                              bool force, bool powerOff, QString& message) {
    // Qt D-Bus turns the non-const message reference into a second output argument after the bool
    // return; RemoteCommand reads them as reply arguments 0 and 1.
    const std::optional<TaskAction> chosen = ChosenAction(action, message);
    if (!chosen) return false;
    const ScheduleRequest request{*chosen, at.toStdString(), day.toStdString(), in.toStdString(), force, powerOff};
    const auto plan = PlanSchedule(request, clock_.Now(), locale_);
    if (const auto* refusal = std::get_if<CommandRefusal>(&plan)) {
        message = Text(refusal->message);
        return false;
    }
    // The plan is adopted exactly as the schedule dialog's OK would adopt it, and the answer is
    // the due-moment text the window produced.
    const ui::MainWindow::Adopted adopted = main_.ScheduleTask(std::get<PlannedSchedule>(plan));
    message = Text(adopted.dueText);
    if (!adopted.stored) message += NotSavedNote();
    return true;
}

bool ControlService::ScheduleAfterProcess(const QString& action, uint pid, bool force, bool powerOff,
                                          QString& message) {
    const std::optional<TaskAction> chosen = ChosenAction(action, message);
    if (!chosen) return false;
    // The lookup goes through the shared ProcessMonitor, and the service's own process id is
    // handed to the planner alongside the requested one.
    const auto plan = PlanAfterProcess(
        {*chosen, static_cast<std::int64_t>(pid), force, powerOff},
        [this](std::int64_t p) { return processes_.Find(p); }, getpid());
    if (const auto* refusal = std::get_if<CommandRefusal>(&plan)) {
        message = Text(refusal->message);
        return false;
    }
    const AfterProcessTask& task = std::get<AfterProcessTask>(plan);
    main_.ScheduleAfterProcess(task);
    message = Text(AfterProcessText(task.pid, task.processName));
    return true;
}

bool ControlService::ScheduleWhenIdle(const QString& action, const QString& idle, bool respectInhibitors, bool force,
                                      bool powerOff, QString& message) {
    const std::optional<TaskAction> chosen = ChosenAction(action, message);
    if (!chosen) return false;
    const auto plan = PlanIdleTask({*chosen, idle.toStdString(), respectInhibitors, force, powerOff});
    if (const auto* refusal = std::get_if<CommandRefusal>(&plan)) {
        message = Text(refusal->message);
        return false;
    }
    const IdleTask& task = std::get<IdleTask>(plan);
    // A plan that passed the planner can still be refused here by the window, which is why there
    // are two refusal branches.
    const ui::MainWindow::IdleAdopted adopted = main_.ScheduleWhenIdle(task);
    if (adopted.refusal) {
        message = Text(*adopted.refusal);
        return false;
    }
    message = Text(IdleRuleText(task.rule));
    if (!adopted.stored) message += NotSavedNote();
    return true;
}

// False when no task was counting; the remote client reports that as "No task is counting down."
bool ControlService::Cancel() { return main_.CancelTask(); }

void ControlService::ShowWindow(const QString& activationToken) {
    // Qt's Wayland window hands this token to the compositor with its next activation request.
    if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    // Runs whether or not a token came, so a caller without one still gets the window forward.
    main_.BringBack();
}

// The keys of "vesperon --status --json", leaving out those that would be null.
QVariantMap ControlService::Status() const {
    const TaskStatus status = main_.Status();
    QVariantMap task;
    // An empty map means no task; RemoteCommand's StatusFrom reads exactly that as not counting.
    if (!status.counting) return task;
    task.insert(QStringLiteral("action"), Text(ActionName(status.action)));
    task.insert(QStringLiteral("force"), status.force);
    task.insert(QStringLiteral("powerOff"), status.powerOff);
    task.insert(QStringLiteral("daily"), status.daily);
    if (status.due) {
        task.insert(QStringLiteral("due"), Text(IsoLocalText(*status.due)));
        task.insert(QStringLiteral("dueText"), Text(DueText(*status.due, locale_)));
        // Clamped so a due moment already passed reads 0 rather than a negative count.
        task.insert(QStringLiteral("remainingSeconds"), std::max(0, RemainingSeconds(*status.due, clock_.Now())));
    }
    if (status.afterPid) {
        task.insert(QStringLiteral("afterPid"), static_cast<uint>(*status.afterPid));
        task.insert(QStringLiteral("afterProcess"), Text(status.afterProcess));
    }
    if (status.idleRule) {
        // Whole seconds: a 90 500 ms rule becomes 90.
        task.insert(QStringLiteral("idleRuleSeconds"), static_cast<qlonglong>(status.idleRule->Ms() / 1000));
        if (status.idleMs) task.insert(QStringLiteral("idleSeconds"), static_cast<qlonglong>(*status.idleMs / 1000));
        task.insert(QStringLiteral("idleSource"), Text(status.idleSource));
        task.insert(QStringLiteral("respectInhibitors"), status.idleRule->respectInhibitors);
        QStringList holders;
        for (const std::string& holder : status.heldBy) holders << Text(holder);
        // The key is left out when no inhibitor holds, rather than sent as an empty list.
        if (!holders.isEmpty()) task.insert(QStringLiteral("heldBy"), holders);
    }
    return task;
}

void ControlService::Announce(const QString& event) {
    // The map is rebuilt after the change, so listeners receive the new state with the event name.
    emit TaskChanged(event, Status());
    // Properties of ours change with every event: tell watchers (org.freedesktop.DBus.Properties).
    QDBusMessage changed = QDBusMessage::createSignal(
        QLatin1String(kPath), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    const QVariantMap properties{{QStringLiteral("Action"), Action()},     {QStringLiteral("Due"), Due()},
                                 {QStringLiteral("Daily"), Daily()},       {QStringLiteral("Force"), Force()},
                                 {QStringLiteral("PowerOff"), PowerOff()}, {QStringLiteral("AfterPid"), AfterPid()}};
    // The arguments follow the PropertiesChanged layout: interface name (kService equals the
    // interface declared in Q_CLASSINFO), the changed values, and an empty list of invalidated
    // names because every value is sent in full.
    changed.setArguments({QLatin1String(kService), properties, QStringList()});
    QDBusConnection::sessionBus().send(changed);
}

}  // namespace vesperon
