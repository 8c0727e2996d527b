#pragma once

#include <QDBusAbstractAdaptor>
#include <QVariantMap>

namespace vesperon {
struct LocaleInfo;
class Clock;
class ProcessMonitor;
namespace ui {
class MainWindow;
}

// The program on the user's session bus: org.vesperon.Vesperon1 at /org/vesperon/Vesperon1
// (data/dbus/org.vesperon.Vesperon1.xml). Scripts and a second "vesperon --..." set, cancel and
// read the task through it, with the same checks and texts as the schedule dialog.
class ControlService final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vesperon.Vesperon1")
    Q_PROPERTY(QString Action READ Action)
    Q_PROPERTY(qlonglong Due READ Due)
    Q_PROPERTY(bool Daily READ Daily)
    Q_PROPERTY(bool Force READ Force)
    Q_PROPERTY(bool PowerOff READ PowerOff)
    Q_PROPERTY(uint AfterPid READ AfterPid)

public:
    static constexpr const char* kService = "org.vesperon.Vesperon1";
    static constexpr const char* kPath = "/org/vesperon/Vesperon1";

    ControlService(QObject* host, ui::MainWindow& main, const Clock& clock, const LocaleInfo& locale,
                   ProcessMonitor& processes);
    // Puts the object and the name on the session bus; false (and nothing registered) without one.
    bool Register();

    QString Action() const;
    qlonglong Due() const;
    bool Daily() const;
    bool Force() const;
    bool PowerOff() const;
    uint AfterPid() const;

public slots:
    bool Schedule(const QString& action, const QString& at, const QString& day, const QString& in, bool force,
                  bool powerOff, QString& message);
    bool ScheduleAfterProcess(const QString& action, uint pid, bool force, bool powerOff, QString& message);
    bool ScheduleWhenIdle(const QString& action, const QString& idle, bool respectInhibitors, bool force, bool powerOff,
                          QString& message);
    bool Cancel();
    void ShowWindow(const QString& activationToken);
    QVariantMap Status() const;

signals:
    void TaskChanged(const QString& event, const QVariantMap& task);

private:
    void Announce(const QString& event);

    ui::MainWindow& main_;
    const Clock& clock_;
    const LocaleInfo& locale_;
    ProcessMonitor& processes_;
};

}  // namespace vesperon
