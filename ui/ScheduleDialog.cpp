#include "ui/ScheduleDialog.h"

#include <variant>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

#include "ui/MessageBox.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "engine/DateTimeText.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 299;
constexpr int kHeight = 297;
constexpr int kTitleHeight = 21;
constexpr int kExitLeft = 278;
constexpr QPoint kDesignPosition{370, 196};
constexpr int kBelowMain = 80;
constexpr int kClockRightEdge = 284;
// The clock line: "Date: 09:05:07 PM   Wednesday, December 16, 2026".
constexpr const char* kClockPicture = "\"Date:\" hh:mm:ss AM/PM   dddd\", \" mmmm d, yyyy";

// White text on the black body; greyed when disabled.
void WhiteText(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    widget->setPalette(palette);
}

QLabel* MakeCaption(QWidget* parent, const char* name, QPoint at, const QString& text, const QFont& font) {
    auto* label = MakeLabel<QLabel>(parent, name, at, text, font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    WhiteText(label);
    return label;
}

Shape* MakeFrame(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetNoBrush();
    shape->SetPen(ColorFromBGR(colour::kFrame));
    return shape;
}

Shape* MakeTab(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetBrush(ColorFromBGR(colour::kTab));
    shape->SetPen(ColorFromBGR(colour::kFrame));
    return shape;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, QRect geometry, const QString& caption) {
    auto* radio = MakeControl<QRadioButton>(parent, name, geometry);
    radio->setText(caption);
    WhiteText(radio);
    return radio;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, const QString& text, int maxLength) {
    auto* edit = MakeControl<QLineEdit>(parent, name, geometry);
    edit->setMaxLength(maxLength);
    edit->setText(text);
    return edit;
}

QComboBox* MakeList(QWidget* parent, const char* name, QRect geometry, const QStringList& items) {
    auto* combo = MakeControl<QComboBox>(parent, name, geometry);
    combo->setEditable(false);
    combo->addItems(items);
    return combo;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

ScheduleDialog::ScheduleDialog(AppContext& ctx, MainWindow& main)
    : FramelessDialog(&main, kWidth, kHeight), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmSched"));
    ctx.windows.schedule = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    move(kDesignPosition);
    CreateControls();
    FormCreate();
}

void ScheduleDialog::CreateControls() {
    const QFont sans = LookFont(Face::SansSerif, 8);

    shapeTitleBar = MakeTitleBar(this, {0, 0, 368, 23});
    bevelTitleBar = MakeControl<Bevel>(this, "bevelTitleBar", {0, 0, kWidth, kTitleHeight});
    Label2 = MakeCaption(this, "Label2", {8, 4}, QStringLiteral("Schedule"), LookFont(Face::SansSerif, 8, true));
    sbtnExit = MakeExitButton(this, {kExitLeft, 4, 17, 15});

    Panel1 = MakeControl<QWidget>(this, "Panel1", {0, kTitleHeight, kWidth, kHeight - kTitleHeight});
    Panel1->setMouseTracking(true);
    auto* panelBevel = new Bevel(Panel1, Bevel::Kind::Box);
    panelBevel->setGeometry(Panel1->rect());

    Shape1 = MakeFrame(Panel1, "Shape1", {8, 20, 281, 127});
    Shape2 = MakeTab(Panel1, "Shape2", {16, 12, 105, 17});
    Label3 = MakeCaption(Panel1, "Label3", {24, 13}, QStringLiteral("Shutdown/Log off"), sans);
    RadioButton1 = MakeRadio(Panel1, "RadioButton1", {24, 48, 17, 25}, QString());
    editSDHour = MakeEdit(Panel1, "editSDHour", {43, 48, 22, 21}, QStringLiteral("12"), 2);
    editSDHour->setToolTip(QStringLiteral("hour"));
    Label1 = MakeCaption(Panel1, "Label1", {69, 52}, QStringLiteral(":"), sans);
    editSDMinute = MakeEdit(Panel1, "editSDMinute", {75, 48, 22, 21}, QStringLiteral("00"), 2);
    editSDMinute->setToolTip(QStringLiteral("minute"));
    comboAmPm = MakeList(Panel1, "comboAmPm", {106, 48, 45, 21}, {QStringLiteral("AM"), QStringLiteral("PM")});
    comboWeekDay = MakeList(Panel1, "comboWeekDay", {160, 48, 105, 21},
                            {QStringLiteral("Today"), QStringLiteral("Tomorrow"), QStringLiteral("Everyday"),
                             QStringLiteral("on Sunday"), QStringLiteral("on Monday"), QStringLiteral("on Tuesday"),
                             QStringLiteral("on Wednesday"), QStringLiteral("on Thursday"),
                             QStringLiteral("on Friday"), QStringLiteral("on Saturday")});
    RadioButton2 = MakeRadio(Panel1, "RadioButton2", {24, 88, 17, 25}, QString());
    editHours = MakeEdit(Panel1, "editHours", {43, 88, 28, 21}, QStringLiteral("1"), 3);
    comboHours = MakeList(Panel1, "comboHours", {78, 88, 73, 21},
                          {QStringLiteral("day(s)"), QStringLiteral("hour(s)"), QStringLiteral("minute(s)")});
    Label4 = MakeCaption(Panel1, "Label4", {157, 92}, QStringLiteral("from now."), sans);
    labelTime = MakeCaption(Panel1, "labelTime", {240, 124}, QString(), LookFont(Face::Arial, 8));
    labelTime->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColour(labelTime, ColorFromBGR(colour::kSilver));

    Shape4 = MakeFrame(Panel1, "Shape4", {8, 168, 137, 97});
    Shape3 = MakeTab(Panel1, "Shape3", {16, 160, 89, 17});
    Label7 = MakeCaption(Panel1, "Label7", {24, 161}, QStringLiteral("Action  to take"), sans);
    Panel2 = MakeControl<QWidget>(Panel1, "Panel2", {24, 182, 113, 73});
    radioActionShutdown = MakeRadio(Panel2, "radioActionShutdown", {0, -4, 100, 33}, QStringLiteral("Shutdown"));
    radioActionReboot = MakeRadio(Panel2, "radioActionReboot", {0, 24, 100, 25}, QStringLiteral("Reboot"));
    radioActionLogOff = MakeRadio(Panel2, "radioActionLogOff", {0, 48, 100, 25}, QStringLiteral("Log Off"));
    Shape5 = MakeFrame(Panel1, "Shape5", {144, 168, 145, 57});
    chkPowerOff = MakeControl<QCheckBox>(Panel1, "chkPowerOff", {160, 176, 97, 17});
    chkPowerOff->setText(QStringLiteral("Turn power off"));
    WhiteText(chkPowerOff);
    chkForce = MakeControl<QCheckBox>(Panel1, "chkForce", {160, 200, 115, 17});
    chkForce->setText(QStringLiteral("Force shutdown"));
    WhiteText(chkForce);

    imgOk = MakeControl<ClickLabel>(Panel1, "imgOk", {168, 238, 57, 25});
    lblOk = MakeControl<ClickLabel>(Panel1, "lblOk", {192, 242, 0, 0});
    lblOk->setText(QStringLiteral("ok"));
    imgCancel = MakeControl<ClickLabel>(Panel1, "imgCancel", {232, 238, 57, 25});
    lblCancel = MakeControl<ClickLabel>(Panel1, "lblCancel", {242, 242, 0, 0});
    lblCancel->setText(QStringLiteral("cancel"));
    links_ = new LinkGroup(this);
    links_->Add(imgOk, lblOk, [this] { imgOkClick(); });
    links_->Add(imgCancel, lblCancel, [this] { imgCancelClick(); });
    lblOk->adjustSize();
    lblCancel->adjustSize();
    links_->RestOn({Panel1, Shape1, Shape4, Shape5});

    // Labels over shapes are drawn in front of them; the frame round the panel over everything.
    Label3->raise();
    Label7->raise();
    lblOk->raise();
    lblCancel->raise();
    panelBevel->raise();
    bevelTitleBar->raise();
    Label2->raise();
    sbtnExit->raise();

    // The two mode radios and the three action radios are separate choices; each set is one tab stop.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(RadioButton1);
    modeGroup->addButton(RadioButton2);
    auto* actionGroup = new QButtonGroup(this);
    for (QRadioButton* radio : {radioActionShutdown, radioActionReboot, radioActionLogOff}) actionGroup->addButton(radio);

    setTabOrder(RadioButton2, RadioButton1);
    setTabOrder(RadioButton1, editSDHour);
    setTabOrder(editSDHour, editSDMinute);
    setTabOrder(editSDMinute, comboAmPm);
    setTabOrder(comboAmPm, comboWeekDay);
    setTabOrder(comboWeekDay, editHours);
    setTabOrder(editHours, comboHours);
    setTabOrder(comboHours, radioActionShutdown);
    setTabOrder(radioActionShutdown, radioActionReboot);
    setTabOrder(radioActionReboot, radioActionLogOff);
    setTabOrder(radioActionLogOff, chkPowerOff);
    setTabOrder(chkPowerOff, chkForce);

    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(radioActionShutdown, &QRadioButton::toggled, this,
            [this](bool on) { if (on) radioActionShutdownClick(); });
    connect(radioActionReboot, &QRadioButton::toggled, this, [this](bool on) { if (on) radioActionRebootClick(); });
    connect(radioActionLogOff, &QRadioButton::toggled, this, [this](bool on) { if (on) radioActionLogOffClick(); });
    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &ScheduleDialog::sbtnExitClick);
    connect(this, &FramelessDialog::hidden, &Timer1, &QTimer::stop);

    auto* drag = new DragStrip(this, kTitleHeight, kExitLeft);
    drag->Watch({shapeTitleBar, Label2});
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &ScheduleDialog::Timer1Timer);
}

// Once, at start-up.
void ScheduleDialog::FormCreate() {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(palette);
    Panel1->setAutoFillBackground(true);
    imgOk->SetPicture(pictures::ButtonPlate(), true);
    imgCancel->SetPicture(pictures::ButtonPlate(), true);
    shapeTitleBar->resize(bevelTitleBar->width(), shapeTitleBar->height());
    RadioButton1->setChecked(true);
    radioActionShutdown->setChecked(true);
    chkPowerOff->setChecked(true);
    chkForce->setChecked(false);
    comboHours->setCurrentIndex(0);
    comboAmPm->setCurrentIndex(0);
    comboWeekDay->setCurrentIndex(0);
    RadioButton1Click();
    Timer1Timer();
}

void ScheduleDialog::showEvent(QShowEvent* event) {
    FramelessDialog::showEvent(event);
    // The clock line ticks only while the dialog can be seen, and is current the moment it can
    // again, after a restore from minimised too.
    Timer1Timer();
    Timer1.start();
}

// Before every appearance: place, focus, flags and action from the task, the designators anew.
// The inputs keep what they held when the dialog last closed.
void ScheduleDialog::FormShow() {
    MoveOnScreen(this, {kDesignPosition.x(), main_.y() + kBelowMain});
    if (editSDHour->isEnabled()) {
        editSDHour->setFocus();
    } else {
        editHours->setFocus();
    }
    chkForce->setChecked(ctx_.task.force);
    chkPowerOff->setChecked(ctx_.task.powerOff);
    switch (ctx_.task.action) {
    case kActionShutdown: radioActionShutdown->setChecked(true); break;
    case kActionReboot: radioActionReboot->setChecked(true); break;
    case kActionLogOff: radioActionLogOff->setChecked(true); break;
    default: break;
    }
    comboAmPm->clear();
    comboAmPm->addItem(QString::fromStdString(ctx_.locale.amDesignator));
    comboAmPm->addItem(QString::fromStdString(ctx_.locale.pmDesignator));
    comboAmPm->setCurrentIndex(0);
}

void ScheduleDialog::RadioButton1Click() {
    for (QWidget* input : std::initializer_list<QWidget*>{editSDHour, editSDMinute, comboAmPm, comboWeekDay}) {
        input->setEnabled(true);
    }
    editHours->setEnabled(false);
    comboHours->setEnabled(false);
}

void ScheduleDialog::RadioButton2Click() {
    for (QWidget* input : std::initializer_list<QWidget*>{editSDHour, editSDMinute, comboAmPm, comboWeekDay}) {
        input->setEnabled(false);
    }
    editHours->setEnabled(true);
    comboHours->setEnabled(true);
}

// "Turn power off" means something only for a shutdown; a disabled box keeps its tick.
void ScheduleDialog::radioActionShutdownClick() {
    chkPowerOff->setEnabled(true);
    chkForce->setEnabled(true);
}

void ScheduleDialog::radioActionRebootClick() { chkPowerOff->setEnabled(false); }

void ScheduleDialog::radioActionLogOffClick() { chkPowerOff->setEnabled(false); }

void ScheduleDialog::Timer1Timer() {
    labelTime->setText(QString::fromStdString(FormatDateTime(kClockPicture, ctx_.clock.Now(), ctx_.locale)));
    labelTime->adjustSize();
    labelTime->move(kClockRightEdge - labelTime->width(), labelTime->y());
}

ScheduleInputs ScheduleDialog::Inputs() const {
    ScheduleInputs in;
    in.atTimeMode = RadioButton1->isChecked();
    in.hourText = Text(editSDHour);
    in.minuteText = Text(editSDMinute);
    in.designatorText = comboAmPm->currentText().toStdString();
    in.dayChoice = static_cast<DayChoice>(std::max(0, comboWeekDay->currentIndex()));
    in.dayListEnabled = comboWeekDay->isEnabled();
    in.countText = Text(editHours);
    in.unit = static_cast<DelayUnit>(std::max(0, comboHours->currentIndex()));
    in.force = chkForce->isChecked();
    in.powerOff = chkPowerOff->isChecked();
    in.checkedAction = radioActionShutdown->isChecked() ? kActionShutdown
                       : radioActionReboot->isChecked() ? kActionReboot
                       : radioActionLogOff->isChecked() ? kActionLogOff
                                                        : kActionNone;
    return in;
}

void ScheduleDialog::imgOkClick() {
    const ScheduleInputs inputs = Inputs();
    const auto computed = ComputeSchedule(inputs, ctx_.clock.Now(), ctx_.locale);
    if (const auto* refusal = std::get_if<Refusal>(&computed)) {
        ShowMessage(this, QMessageBox::Warning, QString::fromStdString(refusal->message),
                    QStringLiteral("scheduleRefusal"));
        if (refusal->focus == FocusTarget::Hour) editSDHour->setFocus();
        if (refusal->focus == FocusTarget::DelayCount) editHours->setFocus();
        return;
    }
    const ScheduledTask& task = std::get<ScheduledTask>(computed);
    if (inputs.atTimeMode) timeText = task.timeText;
    scheduledTime = task.scheduledTime;
    scheduledDate = task.scheduledDate;
    // A failed write is reported by the main window once this dialog has closed.
    TaskStored = StoreTask(inputs, task, ctx_.locale, ctx_.settings, ctx_.autoRunner, ctx_.task);
    chosen_ = {task.scheduledTime, task.scheduledDate, inputs.force, inputs.powerOff, TaskStored,
               inputs.atTimeMode && inputs.dayListEnabled && inputs.dayChoice == DayChoice::Everyday};
    done(kModalOk);
}

void ScheduleDialog::imgCancelClick() {
    ctx_.cues.Play(Cue::Click);
    done(kModalCancel);
}

void ScheduleDialog::sbtnExitClick() { done(kModalCancel); }

bool ScheduleDialog::FormKeyDown(QKeyEvent* event) {
    return OkCancelKey(event, [this] { imgOkClick(); }, [this] { imgCancelClick(); });
}

}  // namespace vesperon::ui
