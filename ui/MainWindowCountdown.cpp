#include "ui/MainWindow.h"

#include <memory>
#include <utility>

#include <QAccessible>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include "engine/DateTimeText.h"
#include "engine/Execute.h"
#include "engine/IdleStore.h"
#include "engine/Resume.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/Pictures.h"
#include "ui/ScheduleDialog.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/ReadOut.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

// The task's countdown: adopting a task, the tick, the warning, cancelling, resuming at start-up.
namespace vesperon::ui {
namespace {

void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

void SetCaption(QLabel* label, const std::string& text) { SetCaption(label, QString::fromStdString(text)); }

}  // namespace

// The task rows' menu, and the warning's Cancel link.
void MainWindow::SetUpTaskControls() {
    Controls& c = ui_;
    c.cancelTaskMenu = new QMenu(this);
    c.cancelTaskMenu->setObjectName(QStringLiteral("popStop"));
    // TRANSLATORS: the task rows' context menu, before it first opens (then "cancel Shutdown" ...).
    c.cancelTaskAction = c.cancelTaskMenu->addAction(QTr("Stop shutdown"), this, [this] { CancelTask(); });
    c.cancelTaskAction->setObjectName(QStringLiteral("sbmnStop"));
    connect(c.cancelTaskMenu, &QMenu::aboutToShow, this, &MainWindow::ShowCancelTaskMenu);
    for (ClickLabel* control :
         {c.dueRowPlate, c.clockRowPlate, c.clockTimeLabel, c.dueTimeLabel, c.dueDateLabel, c.clockDateLabel}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](QPoint at) { ui_.cancelTaskMenu->popup(control->mapToGlobal(at)); });
    }
    for (ClickLabel* control : {c.dueRowPlate, c.dueTimeLabel, c.dueDateLabel, c.clockDateLabel}) {
        connect(control, &ClickLabel::doubleClicked, this, &MainWindow::ShowCancelTaskMenu);
    }
    connect(c.cancelLink, &ClickLabel::clicked, this, [this] { CancelTask(); });
    // The warning's first line is wider than the link column: let it use the panel's width (the
    // second line is short and stays clear of "Cancel", which lies above it and takes the clicks).
    c.warningLabel->setFixedWidth(c.warningPanel->width() - c.warningLabel->x() - 4);
    c.warningLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.cancelLink->raise();
    idleDueTimer_.setSingleShot(true);
    idleDueTimer_.setTimerType(Qt::PreciseTimer);
    connect(&idleDueTimer_, &QTimer::timeout, this, &MainWindow::OnCountdownTick);
}

// The stored half of the creation: defaults, the daily task, the stored options.
void MainWindow::LoadStoredTask() {
    ApplyStartDefaults(ctx_.options, ctx_.task);
    const DailyCheck daily = CheckDaily(ctx_.settings);
    if (daily.errorText) {
        // Reported once the event loop runs, so the creation of the other windows goes on.
        startupError_ = QString::fromStdString(*daily.errorText);
        QTimer::singleShot(0, this, &MainWindow::ShowStartupError);
        return;
    }
    // A standing idle rule comes back in place of a daily task; its source is looked for once the
    // event loop runs.
    if (const std::optional<IdleRule> rule = ResumeIdleTask(ctx_.settings, ctx_.task, ctx_.options)) {
        QTimer::singleShot(0, this, [this, rule = *rule] { ResumeIdleRule(rule); });
    } else if (daily.resume) {
        ResumeTask();
    }
    RestoreSettings(ctx_.settings, ctx_.options);
}

void MainWindow::ShowStartupError() {
    if (startupError_.isEmpty()) return;
    // Plain text (as every message box): it quotes the stored value, which may hold markup.
    ShowMessage(nullptr, QMessageBox::Critical, startupError_, QStringLiteral("startupErrorBox"));
}

void MainWindow::ResumeTask() {
    if (!vesperon::ResumeTask(ctx_.settings, ctx_.clock, ctx_.locale, ctx_.task, ctx_.options)) return;
    AdoptTask(true);
}

void MainWindow::AdoptTask(bool daily) {
    waitingFor_.reset();
    ctx_.processes.StopWatching();
    StopIdleRule();
    daily_ = daily;
    ShowAdoptedTask();
    StartCountdown();
    ctx_.cues.Play(Cue::TaskStart);
    if (const auto caption = ActionCaption(ctx_.task.action)) SetCaption(ui_.taskCaption, *caption);
    emit taskChanged(QStringLiteral("started"));
}

// Shows the task in ctx_.task as the one counting down.
void MainWindow::ShowAdoptedTask() {
    const TaskState& task = ctx_.task;
    const Controls& c = ui_;
    SetCaption(c.dueTimeLabel, LongTimeText(task.dueTime, ctx_.locale));
    SetCaption(c.dueDateLabel, SlashDateText(task.dueDate));
    c.dueDateLabel->setToolTip(QString::fromStdString(LongDateText(task.dueDate, ctx_.locale)));
    c.clockDateLabel->setToolTip(QString::fromStdString(LongDateText(ctx_.clock.Now().DateOnly(), ctx_.locale)));
    RealignLabels();
    c.titleBar->SetBrush(ColorFromBGR(colour::kTitle));
    MoveFocusOutOf(c.warningPanel);
    c.warningPanel->hide();
    // The drawn text blinks; the warning is named by the whole of it, now, so that no name changes
    // in the last seconds.
    c.warningPanel->setAccessibleName(
        QString::fromStdString(WarningText(task.action, 1)).replace(QStringLiteral("\n\r"), QStringLiteral(" ")));
    c.logoPanel->show();
    c.blinker->show();
    c.statusPanel->show();
    c.remainingLabel->show();
}

void MainWindow::OpenSchedule() {
    ScheduleDialog* dialog = ctx_.windows.schedule.Get();
    if (!dialog || dialog->isVisible()) return;  // already open: nothing to start twice
    ctx_.cues.Play(Cue::Open);
    if (dialog->exec() != kModalOk) return;  // a running countdown goes on unchanged
    const ScheduleChoice& chosen = dialog->Chosen();
    if (chosen.afterProcess) return ScheduleAfterProcess(*chosen.afterProcess);
    if (chosen.idleRule) {
        ctx_.task.force = chosen.force;
        ctx_.task.powerOff = chosen.powerOff;
        AdoptIdleTask(*chosen.idleRule, chosen.idleSource);
        if (!chosen.stored) ReportNotSaved(this, Unsaved::Task, ctx_.settings);
        return;
    }
    countdownTimer_.stop();
    ctx_.task.dueTime = chosen.dueTime;
    ctx_.task.dueDate = chosen.dueDate;
    ctx_.task.force = chosen.force;
    ctx_.task.powerOff = chosen.powerOff;
    AdoptTask(chosen.daily);
    // The task runs all the same; the user must know that it will not come back at the next start.
    if (!chosen.stored) ReportNotSaved(this, Unsaved::Task, ctx_.settings);
}

void MainWindow::StartCountdown() {
    StopCountdown();  // a task that replaces another takes its notice away
    ++countdownSerial_;
    countdownTimer_.start(static_cast<int>(NextTickDelayMs(ctx_.task.DueMoment(), ctx_.clock.Now())));
}

void MainWindow::StopCountdown() {
    countdownTimer_.stop();
    idleDueTimer_.stop();
    countdown_ = {};
    KeepAbove(false);
    ctx_.notifier.Withdraw();
    if (ui_.trayIcon) ui_.trayIcon->setToolTip(TrayTip());
    UpdateTimeLeftLine();
}

void MainWindow::OnCountdownTick() {
    const DateTime now = ctx_.clock.Now();
    const Controls& c = ui_;
    const bool idleWarning = IdleWarning();
    const DateTime tickMoment = idleWarning ? IdleTickMoment() : now;
    const TickOutcome tick = ApplyTick(countdown_, ctx_.task.DueMoment(), tickMoment, ctx_.clock.MonotonicMs(),
                                       ctx_.clock.BoottimeMs(), ctx_.options.warning, ctx_.task.action);
    // Kept in step with the due moment's second (a late tick or a changed clock moves it).
    if (countdownTimer_.isActive())
        countdownTimer_.setInterval(static_cast<int>(NextTickDelayMs(ctx_.task.DueMoment(), tickMoment)));
    // An idle rule's warning ends when the rule says, on the monotonic clock.
    const bool execute = idleWarning ? idleTrigger_->DueNow() : tick.execute;
    const bool cancelMissed = !idleWarning && tick.cancelMissed;

    SetCaption(c.dueTimeLabel, LongTimeText(ctx_.task.dueTime, ctx_.locale));
    SetCaption(c.dueDateLabel, SlashDateText(ctx_.task.dueDate));
    SetCaption(c.clockTimeLabel, LongTimeText(now, ctx_.locale));
    SetCaption(c.clockDateLabel, SlashDateText(now));
    SetCaption(c.remainingLabel, tick.timeLeftText);
    RealignLabels();
    if (c.trayIcon) c.trayIcon->setToolTip(TrayTip());
    if (ui_.timeLeftAction->isVisible() || MenuServesClick()) UpdateTimeLeftLine();

    if (tick.warningStarted) {
        // Where the window cannot come forward (a covered window on Wayland, another workspace),
        // the desktop's notification still reaches the user, with its own way to cancel. It goes
        // out before the window comes forward: GNOME answers a window denied the focus with a
        // banner of its own, and a notice queued behind that banner stays hidden for good when the
        // window then gets the focus and the shell drops its banner at once (GNOME Shell 43).
        const QString due = c.dueTimeLabel->text() + QStringLiteral(", ") + c.dueDateLabel->text();
        ctx_.notifier.Show(
            WarningNotice(ctx_.task.action, due.toStdString()), [this] { CancelTask(); },
            tick.bringForward ? BringForwardOnce() : nullptr);
    } else if (tick.bringForward) {
        BringForward();
    }

    if (execute) {
        EndTask(QTr("< cancelled >"), true, true);  // an idle rule's answer decides its course
        CloseSecondaryWindows();
        if (NoDialogOpen() && isVisible()) SendToTray();
        CarryOutTask();
    } else if (cancelMissed) {
        // A daily sleep task whose moment went by unseen is not lost: its next day comes.
        if (const auto next = NextDailyMoment(ctx_.task, daily_, now)) return CountAgain(*next);
        EndTask(QTr("< cancelled... >"));
        emit taskChanged(QStringLiteral("cancelled"));
    } else {
        DrawCountdown();
    }
}

// The window once the notice is up, or after kNoticeWaitMs at most: a notification server that is
// slow to answer must not hold the warning's window back. Once, and only for the task counting.
std::function<void()> MainWindow::BringForwardOnce() {
    constexpr int kNoticeWaitMs = 1000;
    auto done = std::make_shared<bool>(false);
    const auto once = [self = QPointer<MainWindow>(this), serial = countdownSerial_, done] {
        if (!self || std::exchange(*done, true)) return;
        if (self->countdownSerial_ == serial && self->countdownTimer_.isActive()) self->BringForward();
    };
    QTimer::singleShot(kNoticeWaitMs, this, once);
    return once;
}

void MainWindow::BringForward() {
    sentAway_ = false;
    const ScheduleDialog* schedule = ctx_.windows.schedule.Made();
    const bool scheduleShown = schedule && schedule->isVisible();
    // A window manager that keeps focus from programs in the background (GNOME's) ignores the
    // raise: above the others for the warning's 30 seconds, the keyboard left alone. Set before
    // it is shown, so that a window mapped anew comes up above at once.
    if (!scheduleShown) KeepAbove(true);
    ShowUnminimised();
    if (!scheduleShown) BringMainToFront();
}

// The countdown's display as the last tick left it.
void MainWindow::DrawCountdown() {
    const Controls& c = ui_;
    c.blinker->setVisible(countdown_.blinkerVisible);
    if (c.trayIcon) {
        c.trayIcon->setIcon(countdown_.trayIcon == TrayIconChoice::LiveIcon ? pictures::LiveIcon()
                                                                            : pictures::AppIcon());
    }
    const QColor look = ColorFromBGR(countdown_.warningFlashed ? colour::kHover : colour::kTitle);
    c.warningBox->SetBrush(look);
    c.titleBar->SetBrush(look);
    // The text breaks its lines with LF CR; a label draws a lone CR as a blank, so only the LF is shown.
    c.warningLabel->setText(QString::fromStdString(countdown_.warningText).remove(QLatin1Char('\r')));
    const bool appearing = countdown_.warningShown && c.warningPanel->isHidden();
    if (!countdown_.warningShown) MoveFocusOutOf(c.warningPanel);
    c.warningPanel->setVisible(countdown_.warningShown);  // over the logo, which stays beneath
    if (appearing) PresentWarning();
}

// A control about to be hidden would hand the focus to the next one in the Tab order, lit as if
// the user had pressed Tab; the task line, which tells what became of the task, takes it instead.
void MainWindow::MoveFocusOutOf(QWidget* panel) {
    if (panel->isAncestorOf(focusWidget())) ui_.taskLine->setFocus(Qt::OtherFocusReason);
}

void MainWindow::PresentWarning() {
    const Controls& c = ui_;
    c.cancelLink->setFocus(Qt::OtherFocusReason);
    c.cancelLink->ShowFocus();
    // Screen readers on Linux hear the alert panel coming into view and the focus landing in it;
    // the event is for the platforms whose bridges pass alerts on.
    QAccessibleEvent alert(c.warningPanel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void MainWindow::CarryOutTask() {
    QPointer<MainWindow> self(this);
    const int serial = countdownSerial_;
    ExecuteTask(ctx_.task, ctx_.power, [self, serial](ExecuteOutcome outcome) {
        if (!self) return;
        switch (outcome) {
        case ExecuteOutcome::Terminate:
            emit self->taskChanged(QStringLiteral("carried-out"));
            self->ExitProgram();  // ends the program exactly as Exit does
            return;
        case ExecuteOutcome::GoesOn:
            emit self->taskChanged(QStringLiteral("carried-out"));
            // The answer may come once the machine is back; a task set meanwhile stays as it is.
            if (self->countdownSerial_ == serial) self->GoOnAfterTask();
            return;
        case ExecuteOutcome::Error:
            // An answer that comes after a new task was set must not cancel that task.
            if (self->countdownSerial_ != serial) return;
            self->EndTask(QTr("< error >"));
            emit self->taskChanged(QStringLiteral("cancelled"));
            return;
        case ExecuteOutcome::Refused:
            if (self->countdownSerial_ != serial) return;
            self->StopIdleRule();
            emit self->taskChanged(QStringLiteral("cancelled"));
            self->ReportRefusal();
            return;
        }
    });
}

// The machine has slept (or is about to), or the screen is locked, and the program goes on: a daily
// task counts down to its next moment, a one-off task is done.
void MainWindow::GoOnAfterTask() {
    if (idleTrigger_) {
        // A standing rule: a full wait again from now.
        idleTrigger_->CarriedOut();
        ShowIdleWaiting();
        emit taskChanged(QStringLiteral("started"));
        return;
    }
    if (const auto next = NextDailyMoment(ctx_.task, daily_, ctx_.clock.Now())) return CountAgain(*next);
    SetCaption(ui_.dueTimeLabel, CarriedOutStatus(ctx_.task.action));
    RealignLabels();
}

// A refusal that leaves the user unprotected (the screen not locked) is said in words, in a box
// that waits for them; the status line says the rest.
void MainWindow::ReportRefusal() {
    const std::string message = RefusalMessage(ctx_.task.action);
    if (message.empty()) return;
    qWarning("vesperon: %s", message.c_str());
    // Once this answer's handling is over: the box runs its own event loop.
    QTimer::singleShot(0, this, [this, text = QString::fromStdString(message)] {
        ShowMessage(this, QMessageBox::Warning, text, QStringLiteral("refusalBox"));
    });
}

// The same task, due again at next; unlike a new task, without the start cue.
void MainWindow::CountAgain(DateTime next) {
    ctx_.task.dueDate = next.DateOnly();
    ctx_.task.dueTime = next.TimeOnly();
    ShowAdoptedTask();
    StartCountdown();
    const Controls& c = ui_;
    c.warningBox->SetBrush(ColorFromBGR(colour::kTitle));
    SetCaption(c.remainingLabel, QString());
    if (c.trayIcon) c.trayIcon->setIcon(pictures::AppIcon());
    emit taskChanged(QStringLiteral("started"));
}

bool MainWindow::CancelTask() {
    const bool running = TaskPending();
    EndTask(QTr("< cancelled >"));
    if (running) emit taskChanged(QStringLiteral("cancelled"));
    return running;
}

void MainWindow::EndTask(const QString& status, bool withCue, bool keepIdleRule) {
    const Controls& c = ui_;
    MoveFocusOutOf(c.warningPanel);
    MoveFocusOutOf(c.statusPanel);
    StopCountdown();
    waitingFor_.reset();
    ctx_.processes.StopWatching();
    if (!keepIdleRule) StopIdleRule();
    c.statusPanel->hide();
    SetCaption(c.dueTimeLabel, status);
    SetCaption(c.dueDateLabel, QString());
    SetCaption(c.remainingLabel, QString());
    c.titleBar->SetBrush(ColorFromBGR(colour::kTitle));
    c.warningBox->SetBrush(ColorFromBGR(colour::kTitle));
    c.warningPanel->hide();
    c.logoPanel->show();
    if (c.trayIcon) c.trayIcon->setIcon(pictures::AppIcon());
    UpdateTimeLeftLine();
    if (withCue) ctx_.cues.Play(Cue::Click);
}

// Each time the task rows' menu opens: its entry names the task and is on only while one counts down.
void MainWindow::ShowCancelTaskMenu() {
    ui_.cancelTaskAction->setText(QString::fromStdString(CancelMenuText(ctx_.task.action)));
    ui_.cancelTaskAction->setEnabled(TaskPending());
}

bool MainWindow::TaskPending() const { return countdownTimer_.isActive() || waitingFor_ || idleTrigger_; }

void MainWindow::RealignLabels() {
    const Controls& c = ui_;
    c.clockDateLabel->move(c.clockTimeLabel->x() + c.clockTimeLabel->width() + 5, c.clockTimeLabel->y());
    c.dueDateLabel->move(c.dueTimeLabel->x() + c.dueTimeLabel->width() + 5, c.dueTimeLabel->y());
}

}  // namespace vesperon::ui
