#include "ui/MainWindow.h"

#include <QSystemTrayIcon>

#include "engine/Countdown.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/Translate.h"

// Tasks that come from outside the windows: the command line and the D-Bus interface.
namespace vesperon::ui {

MainWindow::Adopted MainWindow::ScheduleTask(const PlannedSchedule& plan) {
    const bool stored = StoreTask(plan.inputs, plan.task, ctx_.locale, ctx_.settings, ctx_.autoRunner, ctx_.task);
    AdoptSchedule(plan, ctx_.task);
    countdownTimer_.stop();
    const bool daily =
        plan.inputs.atTimeMode && plan.inputs.dayListEnabled && plan.inputs.dayChoice == DayChoice::Everyday;
    AdoptTask(daily);
    return {DueText(ctx_.task.DueMoment(), ctx_.locale), stored};
}

void MainWindow::ScheduleAfterProcess(const AfterProcessTask& task) {
    EndTask(QString(), false);  // replaced: only the new task's cue plays
    ctx_.task.action = task.action;
    ctx_.task.force = task.force;
    ctx_.task.powerOff = task.powerOff;
    daily_ = false;
    waitingFor_ = task;
    const Controls& c = ui_;
    if (const auto caption = ActionCaption(task.action)) c.taskCaption->setText(QString::fromStdString(*caption));
    c.taskCaption->adjustSize();
    c.dueTimeLabel->setText(QString::fromStdString(AfterProcessText(task.pid, task.processName)));
    c.dueTimeLabel->adjustSize();
    c.dueDateLabel->clear();
    RealignLabels();
    if (c.trayIcon) c.trayIcon->setToolTip(TrayTip());
    ctx_.cues.Play(Cue::TaskStart);
    emit taskChanged(QStringLiteral("started"));
    // A process that ends before the watch is set is told of at once, from the event loop.
    if (!ctx_.processes.WatchEnd(task.pid, task.startTime, [this] { OnWatchedProcessEnded(); })) {
        // Neither carried out at once nor never: the task ends here, and says so.
        EndTask(QTr("< error >"));
        emit taskChanged(QStringLiteral("cancelled"));
    }
}

// The process is gone: the task falls due after the warning, which starts at once.
void MainWindow::OnWatchedProcessEnded() {
    if (!waitingFor_) return;
    const DateTime due{ctx_.clock.Now().ms + std::int64_t{kWarningSeconds} * 1000};
    ctx_.task.dueDate = due.DateOnly();
    ctx_.task.dueTime = due.TimeOnly();
    waitingFor_.reset();
    ShowAdoptedTask();
    StartCountdown();
    OnCountdownTick();  // the window comes forward and the warning shows without a second's wait
}

TaskStatus MainWindow::Status() const {
    TaskStatus status;
    status.counting = TaskPending();
    if (!status.counting) return status;
    status.action = ctx_.task.action;
    status.force = ctx_.task.force;
    status.powerOff = ctx_.task.powerOff;
    status.daily = daily_;
    if (waitingFor_) {
        status.afterPid = waitingFor_->pid;
        status.afterProcess = waitingFor_->processName;
    } else if (idleTrigger_) {
        status.idleRule = idleTrigger_->Rule();
        status.idleMs = idleSource_->IdleMs();
        status.idleSource = idleSource_->Name();
        status.heldBy = idleTrigger_->HeldBy();
        if (countdownTimer_.isActive()) status.due = ctx_.task.DueMoment();  // the warning runs
    } else {
        status.due = ctx_.task.DueMoment();
    }
    return status;
}

}  // namespace vesperon::ui
