#include "ui/ScheduleDialog.h"

#include <array>
#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

#include "engine/DateTimeText.h"
#include "engine/IdleStore.h"
#include "engine/ProgramList.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/ProgramPicker.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {
namespace {

constexpr int kBelowMain = 80;
// The clock line ends this far inside the right edge of the frame round it, however wide that grew.
constexpr int kClockInset = 5;
// The clock line: "Date: 09:05:07 PM   Wednesday, December 16, 2026".
// The label is the user's language; the rest is the locale's.
std::string ClockPicture() {
    // TRANSLATORS: the schedule dialog's clock line, "Date: 09:05:07 PM   Wednesday, December 16, 2026".
    std::string label = Tr("Date:");
    std::erase(label, '"');
    return "\"" + label + "\" hh:mm:ss AM/PM   dddd\", \" mmmm d, yyyy";
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// Once, at start-up.
void ScheduleDialog::SetDefaults() {
    QPalette palette = ui_.body->palette();
    palette.setColor(QPalette::Window, Qt::black);
    ui_.body->setPalette(palette);
    ui_.body->setAutoFillBackground(true);
    ui_.okPlate->SetPicture(pictures::ButtonPlate(), true);
    ui_.cancelPlate->SetPicture(pictures::ButtonPlate(), true);
    ui_.atClockTimeRadio->setChecked(true);
    ui_.shutdownRadio->setChecked(true);
    ui_.powerOffBox->setChecked(true);
    ui_.forceBox->setChecked(false);
    ui_.delayUnitCombo->setCurrentIndex(0);
    ui_.idleUnitCombo->setCurrentIndex(static_cast<int>(IdleUnit::Hours));
    ui_.respectInhibitorsBox->setChecked(false);
    ui_.designatorCombo->setCurrentIndex(0);
    ui_.dayCombo->setCurrentIndex(0);
    UseWhen(WhenKind::AtTime);
    ShowClock();
}

void ScheduleDialog::showEvent(QShowEvent* event) {
    FramelessDialog::showEvent(event);
    // The clock line ticks only while the dialog can be seen, and is current the moment it can
    // again, after a restore from minimised too.
    ShowClock();
    ui_.clockTimer->start();
}

// Before every appearance: place, focus, flags and action from the task, the designators and the
// running programs anew. The inputs keep what they held when the dialog last closed.
void ScheduleDialog::PrepareToAppear() {
    MoveOnScreen(this, {kDesignPosition.x(), (parentWidget() ? parentWidget()->y() : y()) + kBelowMain});
    ui_.programPicker->Refresh();
    WhenRows()[static_cast<std::size_t>(When())].inputs.front()->setFocus();
    ui_.forceBox->setChecked(ctx_.task.force);
    ui_.powerOffBox->setChecked(ctx_.task.powerOff);
    // Any other action leaves the radios as they were.
    if (IsKnownAction(ctx_.task.action)) {
        ActionRadios()[static_cast<std::size_t>(ctx_.task.action - kActionShutdown)]->setChecked(true);
    }
    ui_.designatorCombo->clear();
    ui_.designatorCombo->addItem(QString::fromStdString(ctx_.locale.amDesignator));
    ui_.designatorCombo->addItem(QString::fromStdString(ctx_.locale.pmDesignator));
    ui_.designatorCombo->setCurrentIndex(0);
}

std::array<ScheduleDialog::WhenRow, kWhenKinds> ScheduleDialog::WhenRows() const {
    const ProgramPicker::Controls& picker = ui_.programPicker->Parts();
    return {WhenRow{ui_.atClockTimeRadio, {ui_.hourEdit, ui_.minuteEdit, ui_.designatorCombo, ui_.dayCombo}},
            WhenRow{ui_.afterDelayRadio, {ui_.delayCountEdit, ui_.delayUnitCombo}},
            WhenRow{ui_.whenIdleRadio, {ui_.idleCountEdit, ui_.idleUnitCombo, ui_.respectInhibitorsBox}},
            WhenRow{ui_.programEndsRadio, {picker.filterEdit, picker.list}}};
}

WhenKind ScheduleDialog::When() const {
    const std::array<WhenRow, kWhenKinds> rows = WhenRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].radio->isChecked()) return static_cast<WhenKind>(i);
    }
    return WhenKind::AtTime;
}

// Only the chosen way's inputs can be used; they are enabled first, so that a focus leaving an input
// that goes off lands on them. Its radio is the one Tab stops at of the mode radios, the arrow keys
// (StepWhen) reaching the others.
void ScheduleDialog::UseWhen(WhenKind kind) {
    const std::array<WhenRow, kWhenKinds> rows = WhenRows();
    const auto chosen = static_cast<std::size_t>(kind);
    for (QWidget* input : rows[chosen].inputs) input->setEnabled(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].radio->setFocusPolicy(i == chosen ? Qt::StrongFocus : Qt::ClickFocus);
        if (i == chosen) continue;
        for (QWidget* input : rows[i].inputs) input->setEnabled(false);
    }
}

bool ScheduleDialog::StepWhen(int key) {
    const std::array<WhenRow, kWhenKinds> rows = WhenRows();
    const auto focused =
        std::find_if(rows.begin(), rows.end(), [](const WhenRow& row) { return row.radio->hasFocus(); });
    if (focused == rows.end()) return false;
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    if (step == 0) return false;
    const std::size_t next = (static_cast<std::size_t>(focused - rows.begin()) + kWhenKinds + step) % kWhenKinds;
    rows[next].radio->setChecked(true);
    rows[next].radio->setFocus(Qt::TabFocusReason);
    return true;
}

// "Turn power off" means something only for a shutdown, "Force shutdown" nothing for a sleep; a
// disabled box keeps its tick.
void ScheduleDialog::ActionChosen(TaskAction action) {
    ui_.powerOffBox->setEnabled(action == kActionShutdown);
    ui_.forceBox->setEnabled(!ProgramGoesOnAfter(action));
}

// In the order of their action numbers, 1 to 6.
std::array<QRadioButton*, 6> ScheduleDialog::ActionRadios() const {
    return {ui_.shutdownRadio, ui_.rebootRadio, ui_.logOffRadio, ui_.suspendRadio, ui_.hibernateRadio, ui_.lockRadio};
}

void ScheduleDialog::ShowClock() {
    ui_.clockLabel->setText(QString::fromStdString(FormatDateTime(ClockPicture(), ctx_.clock.Now(), ctx_.locale)));
    ui_.clockLabel->adjustSize();
    const int rightEdge = ui_.whenFrame->geometry().right() + 1 - kClockInset;
    ui_.clockLabel->move(rightEdge - ui_.clockLabel->width(), ui_.clockLabel->y());
}

ScheduleInputs ScheduleDialog::Inputs() const {
    ScheduleInputs in;
    in.atTimeMode = When() == WhenKind::AtTime;
    in.hourText = Text(ui_.hourEdit);
    in.minuteText = Text(ui_.minuteEdit);
    in.designatorText = ui_.designatorCombo->currentText().toStdString();
    in.dayChoice = static_cast<DayChoice>(std::max(0, ui_.dayCombo->currentIndex()));
    in.dayListEnabled = ui_.dayCombo->isEnabled();
    in.countText = Text(ui_.delayCountEdit);
    in.unit = static_cast<DelayUnit>(std::max(0, ui_.delayUnitCombo->currentIndex()));
    in.idleCountText = Text(ui_.idleCountEdit);
    in.idleUnit = static_cast<IdleUnit>(std::max(0, ui_.idleUnitCombo->currentIndex()));
    in.respectInhibitors = ui_.respectInhibitorsBox->isChecked();
    in.force = ui_.forceBox->isChecked();
    in.powerOff = ui_.powerOffBox->isChecked();
    in.checkedAction = kActionNone;
    const std::array<QRadioButton*, 6> radios = ActionRadios();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (radios[i]->isChecked()) in.checkedAction = kActionShutdown + static_cast<TaskAction>(i);
    }
    return in;
}

void ScheduleDialog::Refuse(const Refusal& refusal) {
    ShowMessage(this, QMessageBox::Warning, QString::fromStdString(refusal.message), QStringLiteral("scheduleRefusal"));
    if (refusal.focus == FocusTarget::Hour) ui_.hourEdit->setFocus();
    if (refusal.focus == FocusTarget::DelayCount) ui_.delayCountEdit->setFocus();
    if (refusal.focus == FocusTarget::ProgramList) ui_.programPicker->Parts().list->setFocus();
    if (refusal.focus == FocusTarget::IdleCount) ui_.idleCountEdit->setFocus();
}

void ScheduleDialog::Accept() {
    const ScheduleInputs inputs = Inputs();
    if (When() == WhenKind::ProgramEnds) return AcceptProgram(inputs);
    if (When() == WhenKind::WhenIdle) return AcceptIdle(inputs);
    const auto computed = ComputeSchedule(inputs, ctx_.clock.Now(), ctx_.locale);
    if (const auto* refusal = std::get_if<Refusal>(&computed)) return Refuse(*refusal);
    const ScheduledTask& task = std::get<ScheduledTask>(computed);
    // A failed write is reported by the main window once this dialog has closed.
    const bool stored = StoreTask(inputs, task, ctx_.locale, ctx_.settings, ctx_.autoRunner, ctx_.task);
    chosen_ = {task.scheduledTime,
               task.scheduledDate,
               inputs.force,
               inputs.powerOff,
               stored,
               inputs.atTimeMode && inputs.dayListEnabled && inputs.dayChoice == DayChoice::Everyday,
               inputs.atTimeMode ? task.timeText : std::string(),
               std::nullopt,
               std::nullopt,
               nullptr};
    done(kModalOk);
}

// The program picked must still run as it was listed; then the task waits for it, and nothing is
// stored (its PID means nothing after a restart).
void ScheduleDialog::AcceptProgram(const ScheduleInputs& inputs) {
    const std::optional<ProcessInfo> picked = ui_.programPicker->Picked();
    const std::optional<ProcessInfo> now = picked ? ctx_.processes.Find(picked->pid) : std::nullopt;
    if (const std::optional<Refusal> refusal = CheckPickedProgram(picked, now)) {
        if (picked) ui_.programPicker->Refresh();  // what ended leaves the list
        return Refuse(*refusal);
    }
    const TaskAction action = IsKnownAction(inputs.checkedAction) ? inputs.checkedAction : ctx_.task.action;
    chosen_ = {};
    chosen_.force = inputs.force;
    chosen_.powerOff = inputs.powerOff;
    chosen_.afterProcess =
        AfterProcessTask{action, inputs.force, inputs.powerOff, picked->pid, picked->name, picked->startTime};
    done(kModalOk);
}

// The rule needs a source of idle time here, looked for now; then it is stored as a clock task is.
void ScheduleDialog::AcceptIdle(const ScheduleInputs& inputs) {
    const auto computed = ComputeIdleRule(inputs);
    if (const auto* refusal = std::get_if<Refusal>(&computed)) return Refuse(*refusal);
    std::shared_ptr<IdleSource> source = ctx_.idle.FindSource();
    if (!source) return Refuse({NoIdleSourceMessage(), FocusTarget::Unchanged});
    const IdleRule& rule = std::get<IdleRule>(computed);
    chosen_ = {};
    chosen_.force = inputs.force;
    chosen_.powerOff = inputs.powerOff;
    chosen_.stored = StoreIdleTask(rule, inputs.checkedAction, inputs.force, inputs.powerOff, ctx_.settings,
                                   ctx_.autoRunner, ctx_.task);
    chosen_.idleRule = rule;
    chosen_.idleSource = std::move(source);
    done(kModalOk);
}

void ScheduleDialog::Dismiss() {
    ctx_.cues.Play(Cue::Click);
    done(kModalCancel);
}

bool ScheduleDialog::TakeKey(QKeyEvent* event) {
    if (StepWhen(event->key())) return true;
    return OkCancelKey(
        event, [this] { Accept(); }, [this] { Dismiss(); });
}

}  // namespace vesperon::ui
