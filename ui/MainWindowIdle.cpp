#include "ui/MainWindow.h"

#include <algorithm>

#include <QSystemTrayIcon>

#include "engine/IdleStore.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

// The idle rule: a task due every time the computer has been left alone for a while. It waits
// without a countdown; the engine's IdleTrigger says when the warning starts, when input sends it
// back, and when its 30 seconds are over. The warning itself is the countdown's, as for any task.
namespace vesperon::ui {
namespace {

void SetCaption(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

}  // namespace

MainWindow::IdleAdopted MainWindow::ScheduleWhenIdle(const IdleTask& task) {
    std::shared_ptr<IdleSource> source = ctx_.idle.FindSource();
    if (!source) return {NoIdleSourceMessage(), true};
    const bool stored =
        StoreIdleTask(task.rule, task.action, task.force, task.powerOff, ctx_.settings, ctx_.autoRunner, ctx_.task);
    ctx_.task.force = task.force;
    ctx_.task.powerOff = task.powerOff;
    AdoptIdleTask(task.rule, std::move(source));
    return {std::nullopt, stored};
}

// The task in ctx_.task, due by the rule, in place of the one before.
void MainWindow::AdoptIdleTask(const IdleRule& rule, std::shared_ptr<IdleSource> source) {
    EndTask(QString(), false);  // replaced: only the new task's cue plays
    daily_ = false;
    idleSource_ = std::move(source);
    idleTrigger_ = std::make_unique<IdleTrigger>(
        *idleSource_, ctx_.clock, [this] { return ctx_.idle.ScreenKeptAwakeBy(); },
        IdleTrigger::Events{[this] { OnIdleWarning(); }, [this] { OnIdleBackToWaiting(); },
                            [this] { OnIdleSourceLost(); }});
    if (const auto caption = ActionCaption(ctx_.task.action)) SetCaption(ui_.taskCaption, *caption);
    idleTrigger_->Start(rule);
    if (isVisible()) idleSource_->Follow(true);
    ShowIdleWaiting();
    ctx_.cues.Play(Cue::TaskStart);
    emit taskChanged(QStringLiteral("started"));
}

void MainWindow::ResumeIdleRule(const IdleRule& rule) {
    std::shared_ptr<IdleSource> source = ctx_.idle.FindSource();
    if (source) return AdoptIdleTask(rule, std::move(source));
    // The rule stays stored: another session (or this desktop, once it tells) may run it.
    const std::string message = IdleRuleNotResumedMessage(rule);
    qWarning("vesperon: %s", message.c_str());
    ShowMessage(nullptr, QMessageBox::Warning, QString::fromStdString(message), QStringLiteral("idleRuleBox"));
}

void MainWindow::StopIdleRule() {
    idleDueTimer_.stop();
    idleTrigger_.reset();  // before the source it watches
    idleSource_.reset();
}

bool MainWindow::IdleWarning() const { return idleTrigger_ && idleTrigger_->State() == IdleState::Warning; }

// The moment an idle warning's tick shows: its 30 seconds run on the monotonic clock (the wall clock
// may jump), and the countdown is held a second short of zero until they are over, so that it never
// ends the warning before the rule does.
DateTime MainWindow::IdleTickMoment() const {
    const std::int64_t left = idleTrigger_->WarningLeftMs();
    return {ctx_.task.DueMoment().ms - (left > 0 ? std::max<std::int64_t>(left, 501) : 0)};
}

// Idle for the rule's time less 30 seconds: the warning, exactly as a clock task's; the task at its
// end, to the millisecond.
void MainWindow::OnIdleWarning() {
    const std::int64_t left = idleTrigger_->WarningLeftMs();
    const DateTime due{ctx_.clock.Now().ms + left};
    ctx_.task.dueDate = due.DateOnly();
    ctx_.task.dueTime = due.TimeOnly();
    ShowAdoptedTask();
    StartCountdown();
    idleDueTimer_.start(static_cast<int>(left));
    OnCountdownTick();  // forward, the warning and the notification without a second's wait
}

// Someone is there: the warning goes and the notification with it; the rule waits again.
void MainWindow::OnIdleBackToWaiting() {
    StopCountdown();
    const Controls& c = ui_;
    MoveFocusOutOf(c.warningPanel);
    c.warningPanel->hide();
    c.logoPanel->show();
    c.titleBar->SetBrush(ColorFromBGR(colour::kTitle));
    c.warningBox->SetBrush(ColorFromBGR(colour::kTitle));
    if (c.trayIcon) c.trayIcon->setIcon(pictures::AppIcon());
    ShowIdleWaiting();
}

// Told from the source's own call: the new source (or the end) comes from the event loop.
void MainWindow::OnIdleSourceLost() {
    QTimer::singleShot(0, this, [this] {
        if (!idleTrigger_) return;
        const IdleRule rule = idleTrigger_->Rule();
        if (std::shared_ptr<IdleSource> source = ctx_.idle.FindSource()) {
            // Counted anew from now: never sooner than the rule says.
            AdoptIdleTask(rule, std::move(source));
            return;
        }
        EndTask(QTr("< error >"));
        emit taskChanged(QStringLiteral("cancelled"));
        const std::string message = IdleSourceLostMessage(rule);
        qWarning("vesperon: %s", message.c_str());
        ShowMessage(this, QMessageBox::Warning, QString::fromStdString(message), QStringLiteral("idleRuleBox"));
    });
}

// The task line and the remaining-time line while the rule waits.
void MainWindow::ShowIdleWaiting() {
    const Controls& c = ui_;
    SetCaption(c.dueTimeLabel, IdleRuleText(idleTrigger_->Rule()));
    SetCaption(c.dueDateLabel, std::string());
    c.dueDateLabel->setToolTip(QString());
    RealignLabels();
    c.blinker->hide();
    c.statusPanel->show();
    c.remainingLabel->show();
    SetCaption(c.remainingLabel, IdleLineText(std::nullopt, idleTrigger_->Rule()));
    ShowIdleTime();
    if (c.trayIcon) c.trayIcon->setToolTip(TrayTip());
}

void MainWindow::ShowIdleTime() {
    if (!idleTrigger_ || idleTrigger_->State() != IdleState::Waiting || !isVisible()) return;
    SetCaption(ui_.remainingLabel, IdleLineText(idleSource_->IdleMs(), idleTrigger_->Rule()));
}

QString MainWindow::IdleTrayTip() const {
    return QStringLiteral("Vesperon 2.1\n") + ui_.taskCaption->text() + QLatin1Char(' ') +
           QString::fromStdString(IdleRuleText(idleTrigger_->Rule()));
}

}  // namespace vesperon::ui
