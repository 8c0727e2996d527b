#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include "engine/DateTimeText.h"
#include "engine/Execute.h"
#include "engine/Resume.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/ScheduleDialog.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Style.h"

// The countdown: adopting a task, the tick, the warning, cancelling, resuming at start-up.
namespace vesperon::ui {
namespace {

void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

void SetCaption(QLabel* label, const std::string& text) { SetCaption(label, QString::fromStdString(text)); }

}  // namespace

// The popup menu of the task labels, made once with the window.
void MainWindow::SetUpTaskControls() {
    popStop = new QMenu(this);
    popStop->setObjectName(QStringLiteral("popStop"));
    sbmnStop = popStop->addAction(QStringLiteral("Stop shutdown"), this, &MainWindow::sbmnStopClick);
    sbmnStop->setObjectName(QStringLiteral("sbmnStop"));
    connect(popStop, &QMenu::aboutToShow, this, &MainWindow::popStopPopup);
    for (ClickLabel* control : {Image2, Image6, labelTime, labelShutdownTime, labelShutdownDate, labelDate}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](QPoint at) { popStop->popup(control->mapToGlobal(at)); });
    }
    for (ClickLabel* control : {Image2, labelShutdownTime, labelShutdownDate, labelDate}) {
        connect(control, &ClickLabel::doubleClicked, this, &MainWindow::popStopPopup);
    }
    connect(labelCancel, &ClickLabel::clicked, this, &MainWindow::labelCancelClick);
    // The warning's first line is wider than the link column: let it use the panel's width (the
    // second line is short and stays clear of "Cancel", which lies above it and takes the clicks).
    labelWarning->setFixedWidth(panelWarning->width() - labelWarning->x() - 4);
    labelWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelCancel->raise();
}

// The settings half of the creation: defaults, the daily task, the stored options.
void MainWindow::FormCreateSettings() {
    SetUpTaskControls();
    ApplyStartDefaults(ctx_.options, ctx_.task);
    const DailyCheck daily = CheckDaily(ctx_.settings);
    if (daily.errorText) {
        // Reported once the event loop runs, so the creation of the other windows goes on.
        startupError_ = QString::fromStdString(*daily.errorText);
        QTimer::singleShot(0, this, &MainWindow::ShowStartupError);
        return;
    }
    if (daily.resume) ResumeTask();
    RestoreSettings();
}

void MainWindow::ShowStartupError() {
    if (startupError_.isEmpty()) return;
    // Plain text (as every message box): it quotes the stored value, which may hold markup.
    ShowMessage(nullptr, QMessageBox::Critical, startupError_, QStringLiteral("startupErrorBox"));
}

void MainWindow::ResumeTask() {
    if (!vesperon::ResumeTask(ctx_.settings, ctx_.clock, ctx_.locale, ctx_.task, ctx_.options)) return;
    ShowAdoptedTask();
    StartCountdown();
    ctx_.cues.Play(Cue::TaskStart);
    if (const auto caption = ActionCaption(ctx_.task.action)) SetCaption(labelTask, *caption);
}

void MainWindow::RestoreSettings() { vesperon::RestoreSettings(ctx_.settings, ctx_.options); }

// Shows the task in TaskState as the one counting down.
void MainWindow::ShowAdoptedTask() {
    const TaskState& task = ctx_.task;
    SetCaption(labelShutdownTime, LongTimeText(task.dueTime, ctx_.locale));
    SetCaption(labelShutdownDate, SlashDateText(task.dueDate));
    labelShutdownDate->setToolTip(QString::fromStdString(LongDateText(task.dueDate, ctx_.locale)));
    labelDate->setToolTip(QString::fromStdString(LongDateText(ctx_.clock.Now().DateOnly(), ctx_.locale)));
    RealignLabels();
    shapeTitleBar->SetBrush(ColorFromBGR(colour::kTitle));
    panelWarning->hide();
    panelAppLogo->show();
    shpBlinker->show();
    panelStatusbar->show();
    labelTimeLeft->show();
}

void MainWindow::imgMenu1Click() {
    ScheduleDialog* sched = ctx_.windows.schedule;
    if (!sched || sched->isVisible()) return;  // already open: nothing to start twice
    ctx_.cues.Play(Cue::Open);
    if (sched->exec() != kModalOk) return;  // a running countdown goes on unchanged
    Timer1.stop();
    ctx_.task.dueTime = sched->scheduledTime;
    ctx_.task.dueDate = sched->scheduledDate;
    ctx_.task.force = sched->chkForce->isChecked();
    ctx_.task.powerOff = sched->chkPowerOff->isChecked();
    ShowAdoptedTask();
    StartCountdown();
    ctx_.cues.Play(Cue::TaskStart);
    if (const auto caption = ActionCaption(ctx_.task.action)) SetCaption(labelTask, *caption);
    // The task runs all the same; the user must know that it will not come back at the next start.
    if (!sched->TaskStored) ReportNotSaved(this, Unsaved::Task, ctx_.settings);
}

void MainWindow::StartCountdown() {
    StopCountdown();  // a task that replaces another takes its notice away
    ++countdownSerial_;
    Timer1.start();
}

void MainWindow::StopCountdown() {
    Timer1.stop();
    Timer1Tag = 0;
    lastTick_.reset();
    ctx_.notifier.Withdraw();
    if (TrayIcon1) TrayIcon1->setToolTip(TrayTip());
}

void MainWindow::Timer1Timer() {
    const DateTime now = ctx_.clock.Now();
    const TickSteps steps =
        DecideTick({ctx_.task.DueMoment(), now, ctx_.clock.MonotonicMs(), ctx_.clock.BoottimeMs(), lastTick_,
                    Timer1Tag, !panelWarning->isHidden(), shapeTitleBar->BrushColour() == ColorFromBGR(colour::kTitle)});
    lastTick_ = steps.sample;

    SetCaption(labelShutdownTime, LongTimeText(ctx_.task.dueTime, ctx_.locale));
    SetCaption(labelShutdownDate, SlashDateText(ctx_.task.dueDate));
    SetCaption(labelTime, LongTimeText(now, ctx_.locale));
    SetCaption(labelDate, SlashDateText(now));
    SetCaption(labelTimeLeft, steps.timeLeftText);
    RealignLabels();
    if (TrayIcon1) TrayIcon1->setToolTip(TrayTip());

    if (steps.bringForward) {
        sentAway_ = false;
        if (!isVisible()) show();
        if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
        const bool schedShown = ctx_.windows.schedule && ctx_.windows.schedule->isVisible();
        if (!schedShown) BringMainToFront();
    }
    if (steps.warningStep) DoWarning();

    if (steps.execute) {
        labelCancelClick();
        CloseSecondaryWindows();
        if (NoDialogOpen() && isVisible()) sbtnMinimizeClick();
        CarryOutTask();
    } else if (steps.cancelMissed) {
        labelCancelClick();
        SetCaption(labelShutdownTime, QStringLiteral("< cancelled... >"));
    } else {
        Timer1Tag = steps.tag;
        if (steps.blinkerVisible) shpBlinker->setVisible(*steps.blinkerVisible);
        if (TrayIcon1 && steps.trayIcon != TrayIconChoice::Unchanged) {
            TrayIcon1->setIcon(steps.trayIcon == TrayIconChoice::AppIcon ? appIcon : imgLiveIcon);
        }
        if (steps.undoWarning) {
            shapeWarning->SetBrush(ColorFromBGR(colour::kTitle));
            shapeTitleBar->SetBrush(ColorFromBGR(colour::kTitle));
            panelWarning->hide();
            panelAppLogo->show();
        }
    }
}

void MainWindow::CarryOutTask() {
    QPointer<MainWindow> self(this);
    const int serial = countdownSerial_;
    ExecuteTask(ctx_.task, ctx_.power, [self, serial](ExecuteOutcome outcome) {
        if (!self) return;
        switch (outcome) {
        case ExecuteOutcome::Terminate:
            self->sbtnExitClick();  // ends the program exactly as Exit does
            return;
        case ExecuteOutcome::Error:
            // An answer that comes after a new task was set must not cancel that task.
            if (self->countdownSerial_ != serial) return;
            self->labelCancelClick();
            SetCaption(self->labelShutdownTime, QStringLiteral("< error >"));
            return;
        case ExecuteOutcome::Refused:
            return;
        }
    });
}

void MainWindow::DoWarning() {
    const bool atRest = shapeWarning->BrushColour() == ColorFromBGR(colour::kTitle);
    const auto step = DecideWarning(ctx_.options.warning, atRest, ctx_.task.action, Timer1Tag);
    if (!step) return;
    if (panelWarning->isHidden()) {
        panelWarning->show();
        // Where the window cannot come forward (a covered window on Wayland, another workspace),
        // the desktop's notification still reaches the user, with its own way to cancel.
        const QString due = labelShutdownTime->text() + QStringLiteral(", ") + labelShutdownDate->text();
        ctx_.notifier.Show(WarningNotice(ctx_.task.action, due.toStdString()), [this] { labelCancelClick(); });
    }
    const QColor colour = ColorFromBGR(step->flashToWarning ? colour::kHover : colour::kTitle);
    shapeWarning->SetBrush(colour);
    shapeTitleBar->SetBrush(colour);
    // The text breaks its lines with LF CR; a label draws a lone CR as a blank, so only the LF is shown.
    labelWarning->setText(QString::fromStdString(step->text).remove(QLatin1Char('\r')));
}

void MainWindow::labelCancelClick() {
    StopCountdown();
    panelStatusbar->hide();
    SetCaption(labelShutdownTime, QStringLiteral("< cancelled >"));
    SetCaption(labelShutdownDate, QString());
    SetCaption(labelTimeLeft, QString());
    shapeTitleBar->SetBrush(ColorFromBGR(colour::kTitle));
    panelWarning->hide();
    panelAppLogo->show();
    if (TrayIcon1) TrayIcon1->setIcon(appIcon);
    ctx_.cues.Play(Cue::Click);
}

void MainWindow::popStopPopup() {
    sbmnStop->setText(QStringLiteral("cancel ") + labelTask->text().chopped(labelTask->text().isEmpty() ? 0 : 1));
    sbmnStop->setEnabled(Timer1.isActive());
}

void MainWindow::sbmnStopClick() { labelCancelClick(); }

void MainWindow::RealignLabels() {
    labelDate->move(labelTime->x() + labelTime->width() + 5, labelTime->y());
    labelShutdownDate->move(labelShutdownTime->x() + labelShutdownTime->width() + 5, labelShutdownTime->y());
}

}  // namespace vesperon::ui
