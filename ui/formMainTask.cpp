#include "ui/formMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include "engine/Execute.h"
#include "engine/Resume.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/formSched.h"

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
void TfrmMain::SetUpTaskControls() {
    popStop = new QMenu(this);
    popStop->setObjectName(QStringLiteral("popStop"));
    sbmnStop = popStop->addAction(QStringLiteral("Stop shutdown"), this, &TfrmMain::sbmnStopClick);
    sbmnStop->setObjectName(QStringLiteral("sbmnStop"));
    connect(popStop, &QMenu::aboutToShow, this, &TfrmMain::popStopPopup);
    for (ClickLabel* control : {Image2, Image6, labelTime, labelShutdownTime, labelShutdownDate, labelDate}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](QPoint at) { popStop->popup(control->mapToGlobal(at)); });
    }
    for (ClickLabel* control : {Image2, labelShutdownTime, labelShutdownDate, labelDate}) {
        connect(control, &ClickLabel::doubleClicked, this, &TfrmMain::popStopPopup);
    }
    connect(labelCancel, &ClickLabel::clicked, this, &TfrmMain::labelCancelClick);
    // The warning's first line is wider than the link column: let it use the panel's width (the
    // second line is short and stays clear of "Cancel", which lies above it and takes the clicks).
    labelWarning->setFixedWidth(panelWarning->width() - labelWarning->x() - 4);
    labelWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelCancel->raise();
}

// The settings half of the creation: defaults, the daily task, the stored options.
void TfrmMain::FormCreateSettings() {
    SetUpTaskControls();
    ApplyStartDefaults(ctx_.AppOptions, ctx_.TaskState);
    const DailyCheck daily = CheckDaily(ctx_.settings);
    if (daily.errorText) {
        // Reported once the event loop runs, so the creation of the other windows goes on.
        startupError_ = QString::fromStdString(*daily.errorText);
        QTimer::singleShot(0, this, &TfrmMain::ShowStartupError);
        return;
    }
    if (daily.resume) ResumeTask();
    RestoreSettings();
}

void TfrmMain::ShowStartupError() {
    if (startupError_.isEmpty()) return;
    // Plain text (as every message box): it quotes the stored value, which may hold markup.
    ShowMessage(nullptr, QMessageBox::Critical, startupError_, QStringLiteral("startupErrorBox"));
}

void TfrmMain::ResumeTask() {
    if (!vesperon::ResumeTask(ctx_.settings, ctx_.clock, ctx_.locale, ctx_.TaskState, ctx_.AppOptions)) return;
    ShowAdoptedTask();
    StartCountdown();
    PlayWavFile(ctx_.files.taskStartCue);
    if (const auto caption = ActionCaption(ctx_.TaskState.Action)) SetCaption(labelTask, *caption);
}

void TfrmMain::RestoreSettings() { vesperon::RestoreSettings(ctx_.settings, ctx_.AppOptions); }

// Shows the task in TaskState as the one counting down.
void TfrmMain::ShowAdoptedTask() {
    const TaskState& task = ctx_.TaskState;
    SetCaption(labelShutdownTime, LongTimeText(task.DueTime, ctx_.locale));
    SetCaption(labelShutdownDate, SlashDateText(task.DueDate));
    labelShutdownDate->setToolTip(QString::fromStdString(LongDateText(task.DueDate, ctx_.locale)));
    labelDate->setToolTip(QString::fromStdString(LongDateText(ctx_.clock.Now().DateOnly(), ctx_.locale)));
    RealignLabels();
    shapeTitleBar->SetBrush(ColorFromBGR(colour::kTitle));
    panelWarning->hide();
    panelAppLogo->show();
    shpBlinker->show();
    panelStatusbar->show();
    labelTimeLeft->show();
}

void TfrmMain::imgMenu1Click() {
    TfrmSched* sched = ctx_.windows.frmSched;
    if (!sched || sched->isVisible()) return;  // already open: nothing to start twice
    PlayWavFile(ctx_.files.openCue);
    if (sched->exec() != kModalOk) return;  // a running countdown goes on unchanged
    Timer1.stop();
    ctx_.TaskState.DueTime = sched->ScheduledTime;
    ctx_.TaskState.DueDate = sched->ScheduledDate;
    ctx_.TaskState.Force = sched->chkForce->isChecked();
    ctx_.TaskState.PowerOff = sched->chkPowerOff->isChecked();
    ShowAdoptedTask();
    StartCountdown();
    PlayWavFile(ctx_.files.taskStartCue);
    if (const auto caption = ActionCaption(ctx_.TaskState.Action)) SetCaption(labelTask, *caption);
    // The task runs all the same; the user must know that it will not come back at the next start.
    if (!sched->TaskStored) ReportNotSaved(this, Unsaved::Task, ctx_.settings);
}

void TfrmMain::StartCountdown() {
    StopCountdown();  // a task that replaces another takes its notice away
    ++countdownSerial_;
    Timer1.start();
}

void TfrmMain::StopCountdown() {
    Timer1.stop();
    Timer1Tag = 0;
    lastTick_.reset();
    ctx_.notifier.Withdraw();
    if (TrayIcon1) TrayIcon1->setToolTip(TrayTip());
}

void TfrmMain::Timer1Timer() {
    const DateTime now = ctx_.clock.Now();
    const TickSteps steps =
        DecideTick({ctx_.TaskState.DueMoment(), now, ctx_.clock.MonotonicMs(), ctx_.clock.BoottimeMs(), lastTick_,
                    Timer1Tag, !panelWarning->isHidden(), shapeTitleBar->BrushColour() == ColorFromBGR(colour::kTitle)});
    lastTick_ = steps.sample;

    SetCaption(labelShutdownTime, LongTimeText(ctx_.TaskState.DueTime, ctx_.locale));
    SetCaption(labelShutdownDate, SlashDateText(ctx_.TaskState.DueDate));
    SetCaption(labelTime, LongTimeText(now, ctx_.locale));
    SetCaption(labelDate, SlashDateText(now));
    SetCaption(labelTimeLeft, steps.timeLeftText);
    RealignLabels();
    if (TrayIcon1) TrayIcon1->setToolTip(TrayTip());

    if (steps.bringForward) {
        sentAway_ = false;
        if (!isVisible()) show();
        if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
        const bool schedShown = ctx_.windows.frmSched && ctx_.windows.frmSched->isVisible();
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

void TfrmMain::CarryOutTask() {
    QPointer<TfrmMain> self(this);
    const int serial = countdownSerial_;
    ExecuteTask(ctx_.TaskState, ctx_.power, [self, serial](ExecuteOutcome outcome) {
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

void TfrmMain::DoWarning() {
    const bool atRest = shapeWarning->BrushColour() == ColorFromBGR(colour::kTitle);
    const auto step = DecideWarning(ctx_.AppOptions.Warning, atRest, ctx_.TaskState.Action, Timer1Tag);
    if (!step) return;
    if (panelWarning->isHidden()) {
        panelWarning->show();
        // Where the window cannot come forward (a covered window on Wayland, another workspace),
        // the desktop's notification still reaches the user, with its own way to cancel.
        const QString due = labelShutdownTime->text() + QStringLiteral(", ") + labelShutdownDate->text();
        ctx_.notifier.Show(WarningNotice(ctx_.TaskState.Action, due.toStdString()), [this] { labelCancelClick(); });
    }
    const QColor colour = ColorFromBGR(step->flashToWarning ? colour::kHover : colour::kTitle);
    shapeWarning->SetBrush(colour);
    shapeTitleBar->SetBrush(colour);
    // The text breaks its lines with LF CR; a label draws a lone CR as a blank, so only the LF is shown.
    labelWarning->setText(QString::fromStdString(step->text).remove(QLatin1Char('\r')));
}

void TfrmMain::labelCancelClick() {
    StopCountdown();
    panelStatusbar->hide();
    SetCaption(labelShutdownTime, QStringLiteral("< cancelled >"));
    SetCaption(labelShutdownDate, QString());
    SetCaption(labelTimeLeft, QString());
    shapeTitleBar->SetBrush(ColorFromBGR(colour::kTitle));
    panelWarning->hide();
    panelAppLogo->show();
    if (TrayIcon1) TrayIcon1->setIcon(appIcon);
    PlayWavFile(ctx_.files.clickCue);
}

void TfrmMain::popStopPopup() {
    sbmnStop->setText(QStringLiteral("cancel ") + labelTask->text().chopped(labelTask->text().isEmpty() ? 0 : 1));
    sbmnStop->setEnabled(Timer1.isActive());
}

void TfrmMain::sbmnStopClick() { labelCancelClick(); }

void TfrmMain::RealignLabels() {
    labelDate->move(labelTime->x() + labelTime->width() + 5, labelTime->y());
    labelShutdownDate->move(labelShutdownTime->x() + labelShutdownTime->width() + 5, labelShutdownTime->y());
}

}  // namespace vesperon::ui
