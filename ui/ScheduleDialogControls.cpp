#include "ui/ScheduleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "ui/ProgramPicker.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

// The schedule dialog's controls: where each stands, what screen readers call it, the Tab order.
namespace vesperon::ui {
namespace {

// The classic dialog keeps its size and places on the left; the list of programs takes a column of
// its own on the right, as tall as the rest.
constexpr int kClassicWidth = 299;
constexpr int kProgramColumnWidth = 321;
constexpr int kWidth = kClassicWidth + kProgramColumnWidth;
// The action radios stand 24 pixels apart; suspend, hibernate and lock, below the classic three, make
// the action frame and the dialog taller by three of those rows.
constexpr int kActionRowStep = 24;
constexpr int kAddedActionRows = 3 * kActionRowStep;
// "When idle for" takes a row under the delay, 40 pixels on as the delay is from the time, and its
// "wait while ..." box one more: the time frame and all below it (and the program column beside it)
// grow or move down by this.
constexpr int kIdleRowTop = 128;
constexpr int kIdleRows = 64;
constexpr int kHeight = 297 + kAddedActionRows + kIdleRows;
// The band of the body that holds the first frame and what it frames; it starts at the body's top
// left, so the controls keep their places.
constexpr int kWhenGroupHeight = 150 + kIdleRows;
// Below the time frame, each control stands this much lower than in the classic dialog.
constexpr QRect Lower(QRect classic) { return classic.translated(0, kIdleRows); }
constexpr QPoint Lower(QPoint classic) { return classic + QPoint(0, kIdleRows); }
// The program column, in the body: its frame level with the time frame at the top and the action
// frame at the bottom; the radio on the first row as the time radio is; the picker's inputs beside it.
constexpr QRect kProgramFrame{297, 20, 313, 168 + 97 + kAddedActionRows + kIdleRows - 20};
constexpr QRect kProgramGroup{kClassicWidth, 0, kProgramColumnWidth, 340 + kIdleRows};
constexpr int kProgramListHeight = 217 + kIdleRows;
constexpr QRect kProgramRadio{313 - kClassicWidth, 48, 17, 25};
constexpr QPoint kProgramPicker{332 - kClassicWidth, 44};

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
    auto* combo = MakeControl<ChoiceBox>(parent, name, geometry);
    combo->setEditable(false);
    combo->addItems(items);
    return combo;
}

}  // namespace

ScheduleDialog::ScheduleDialog(AppContext& ctx, QWidget* parent) : FramelessDialog(parent, kWidth, kHeight), ctx_(ctx) {
    setObjectName(QStringLiteral("frmSched"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    // TRANSLATORS: the schedule dialog's title.
    setAccessibleName(QTrC("window title", "Schedule"));
    move(kDesignPosition);
    CreateControls();
    SetDefaults();
}

void ScheduleDialog::CreateControls() {
    const QFont sans = LookFont(Face::SansSerif, 8);

    static_cast<TitleStrip&>(ui_) =
        MakeTitleStrip({QTrC("window title", "Schedule"), {8, 4}, 4, 21}, [this] { ctx_.cues.Play(Cue::Click); });

    ui_.body = MakeControl<Panel>(this, "Panel1", {0, kTitleStripHeight, kWidth, kHeight - kTitleStripHeight});
    ui_.body->setMouseTracking(true);
    auto* panelBevel = new Bevel(ui_.body, Bevel::Kind::Box);
    panelBevel->setGeometry(ui_.body->rect());

    ui_.whenFrame = MakeFrame(ui_.body, "Shape1", {8, 20, 281, 127 + kIdleRows});
    ui_.whenTab = MakeTab(ui_.body, "Shape2", {16, 12, 105, 17});
    ui_.whenCaption = MakeCaption(ui_.body, "Label3", {24, 13}, QTr("Shutdown/Log off"), sans);
    // Seen through; what screen readers read as the frame's group, named by its caption.
    ui_.whenGroup = MakeControl<Panel>(ui_.body, "whenGroup", {0, 0, kWidth, kWhenGroupHeight});
    SetAccessibleRole(ui_.whenGroup, QAccessible::Grouping);
    ui_.whenGroup->setAccessibleName(ui_.whenCaption->text());
    QWidget* when = ui_.whenGroup;
    ui_.atClockTimeRadio = MakeRadio(when, "RadioButton1", {24, 48, 17, 25}, QString());
    ui_.hourEdit = MakeEdit(when, "editSDHour", {43, 48, 22, 21}, QStringLiteral("12"), 2);
    // TRANSLATORS: the tool tips of the time's boxes.
    ui_.hourEdit->setToolTip(QTr("hour"));
    ui_.timeColon = MakeCaption(when, "Label1", {69, 52}, QStringLiteral(":"), sans);
    ui_.minuteEdit = MakeEdit(when, "editSDMinute", {75, 48, 22, 21}, QStringLiteral("00"), 2);
    ui_.minuteEdit->setToolTip(QTr("minute"));
    ui_.designatorCombo = MakeList(when, "comboAmPm", {106, 48, 45, 21}, {QStringLiteral("AM"), QStringLiteral("PM")});
    ui_.dayCombo =
        MakeList(when, "comboWeekDay", {160, 48, 105, 21},
                 {QTr("Today"), QTr("Tomorrow"), QTr("Everyday"), QTr("on Sunday"), QTr("on Monday"), QTr("on Tuesday"),
                  QTr("on Wednesday"), QTr("on Thursday"), QTr("on Friday"), QTr("on Saturday")});
    ui_.afterDelayRadio = MakeRadio(when, "RadioButton2", {24, 88, 17, 25}, QString());
    ui_.delayCountEdit = MakeEdit(when, "editHours", {43, 88, 28, 21}, QStringLiteral("1"), 3);
    ui_.delayUnitCombo =
        // TRANSLATORS: the delay's and the idle time's units in the schedule dialog, after a number.
        MakeList(when, "comboHours", {78, 88, 73, 21}, {QTr("day(s)"), QTr("hour(s)"), QTr("minute(s)")});
    ui_.fromNowLabel = MakeCaption(when, "Label4", {157, 92}, QTr("from now."), sans);
    ui_.whenIdleRadio = MakeRadio(when, "RadioButton4", {24, kIdleRowTop, 17, 25}, QString());
    ui_.idleCaption = MakeCaption(when, "Label9", {43, kIdleRowTop + 4}, QTr("When idle for"), sans);
    const int idleCountLeft = ui_.idleCaption->x() + ui_.idleCaption->width() + 6;
    ui_.idleCountEdit = MakeEdit(when, "editIdle", {idleCountLeft, kIdleRowTop, 28, 21}, QStringLiteral("1"), 3);
    ui_.idleUnitCombo =
        MakeList(when, "comboIdle", {idleCountLeft + 35, kIdleRowTop, 73, 21}, {QTr("minute(s)"), QTr("hour(s)")});
    ui_.respectInhibitorsBox = MakeControl<QCheckBox>(when, "chkInhibitors", {43, kIdleRowTop + 26, 240, 17});
    ui_.respectInhibitorsBox->setText(QTr("wait while a program keeps the screen awake"));
    WhiteText(ui_.respectInhibitorsBox);
    ui_.clockLabel = MakeCaption(when, "labelTime", {240, 124 + kIdleRows}, QString(), LookFont(Face::Arial, 8));
    ui_.clockLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColour(ui_.clockLabel, ColorFromBGR(colour::kSilver));

    ui_.actionFrame = MakeFrame(ui_.body, "Shape4", Lower({8, 168, 137, 97 + kAddedActionRows}));
    ui_.actionTab = MakeTab(ui_.body, "Shape3", Lower({16, 160, 89, 17}));
    ui_.actionCaption = MakeCaption(ui_.body, "Label7", Lower({24, 161}), QTr("Action  to take"), sans);
    ui_.actionPanel = MakeControl<Panel>(ui_.body, "Panel2", Lower({24, 182, 113, 73 + kAddedActionRows}));
    SetAccessibleRole(ui_.actionPanel, QAccessible::Grouping);
    ui_.actionPanel->setAccessibleName(QTr("Action to take"));
    ui_.shutdownRadio = MakeRadio(ui_.actionPanel, "radioActionShutdown", {0, -4, 100, 33}, QTr("Shutdown"));
    ui_.rebootRadio = MakeRadio(ui_.actionPanel, "radioActionReboot", {0, 24, 100, 25}, QTr("Reboot"));
    ui_.logOffRadio = MakeRadio(ui_.actionPanel, "radioActionLogOff", {0, 48, 100, 25}, QTr("Log Off"));
    ui_.suspendRadio =
        MakeRadio(ui_.actionPanel, "radioActionSuspend", {0, 48 + kActionRowStep, 100, 25}, QTr("Suspend"));
    ui_.hibernateRadio =
        MakeRadio(ui_.actionPanel, "radioActionHibernate", {0, 48 + 2 * kActionRowStep, 100, 25}, QTr("Hibernate"));
    ui_.lockRadio =
        MakeRadio(ui_.actionPanel, "radioActionLock", {0, 48 + 3 * kActionRowStep, 100, 25}, QTr("Lock Screen"));
    ui_.flagsFrame = MakeFrame(ui_.body, "Shape5", Lower({144, 168, 145, 57}));
    ui_.powerOffBox = MakeControl<QCheckBox>(ui_.body, "chkPowerOff", Lower({160, 176, 97, 17}));
    ui_.powerOffBox->setText(QTr("Turn power off"));
    WhiteText(ui_.powerOffBox);
    ui_.forceBox = MakeControl<QCheckBox>(ui_.body, "chkForce", Lower({160, 200, 115, 17}));
    ui_.forceBox->setText(QTr("Force shutdown"));
    WhiteText(ui_.forceBox);

    ui_.okPlate = MakeControl<ClickLabel>(ui_.body, "imgOk", Lower({168, 238, 57, 25}));
    ui_.okLink = MakeControl<ClickLabel>(ui_.body, "lblOk", Lower({192, 242, 0, 0}));
    ui_.okLink->setText(QTr("ok"));
    ui_.cancelPlate = MakeControl<ClickLabel>(ui_.body, "imgCancel", Lower({232, 238, 57, 25}));
    ui_.cancelLink = MakeControl<ClickLabel>(ui_.body, "lblCancel", Lower({242, 242, 0, 0}));
    ui_.cancelLink->setText(QTr("cancel"));
    links_ = new LinkGroup(this);
    links_->Add(ui_.okPlate, ui_.okLink, [this] { Accept(); });
    links_->Add(ui_.cancelPlate, ui_.cancelLink, [this] { Dismiss(); });
    ui_.okLink->adjustSize();
    ui_.cancelLink->adjustSize();
    CreateProgramColumn();
    links_->RestOn(
        {ui_.body, ui_.whenGroup, ui_.whenFrame, ui_.actionFrame, ui_.flagsFrame, ui_.programGroup, ui_.programFrame});

    // Labels over shapes are drawn in front of them; the frame round the panel over everything.
    ui_.whenCaption->raise();
    ui_.actionCaption->raise();
    ui_.programCaption->raise();
    ui_.okLink->raise();
    ui_.cancelLink->raise();
    panelBevel->raise();

    SetUpScreenReading();
    SetUpKeyboard();
    for (int kind = 0; kind < kWhenKinds; ++kind) {
        connect(WhenRows()[static_cast<std::size_t>(kind)].radio, &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on) UseWhen(static_cast<WhenKind>(kind));
        });
    }
    const std::array<QRadioButton*, 6> radios = ActionRadios();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        const TaskAction action = kActionShutdown + static_cast<TaskAction>(i);
        connect(radios[i], &QRadioButton::toggled, this, [this, action](bool on) {
            if (on) ActionChosen(action);
        });
    }
    ui_.clockTimer = new QTimer(this);
    ui_.clockTimer->setObjectName(QStringLiteral("Timer1"));
    connect(this, &FramelessDialog::hidden, ui_.clockTimer, &QTimer::stop);

    new KeyPreview(this, [this](QKeyEvent* event) { return TakeKey(event); });

    ui_.clockTimer->setInterval(1000);
    connect(ui_.clockTimer, &QTimer::timeout, this, &ScheduleDialog::ShowClock);
}

// The third way to say when, in a column of its own: the user's running programs, one of which the
// task waits for.
void ScheduleDialog::CreateProgramColumn() {
    const QFont sans = LookFont(Face::SansSerif, 8);
    ui_.programFrame = MakeFrame(ui_.body, "Shape6", kProgramFrame);
    ui_.programCaption =
        MakeCaption(ui_.body, "Label8", {kProgramFrame.x() + 16, 13}, QTr("When a program ends"), sans);
    // The tab fits its caption with the margins the other tabs give theirs.
    ui_.programTab = MakeTab(ui_.body, "Shape7", {kProgramFrame.x() + 8, 12, ui_.programCaption->width() + 16, 17});
    ui_.programGroup = MakeControl<Panel>(ui_.body, "programGroup", kProgramGroup);
    SetAccessibleRole(ui_.programGroup, QAccessible::Grouping);
    ui_.programGroup->setAccessibleName(ui_.programCaption->text());
    ui_.programEndsRadio = MakeRadio(ui_.programGroup, "RadioButton3", kProgramRadio, QString());
    ui_.programPicker = new ProgramPicker(ui_.programGroup, kProgramPicker, kProgramListHeight,
                                          [this] { return ctx_.processes.Programs(); });
    const ProgramPicker::Controls& picker = ui_.programPicker->Parts();
    links_->Add(picker.refreshPlate, picker.refreshLink, [this] { ui_.programPicker->Refresh(); });
    picker.refreshLink->SetControl(QAccessible::PushButton);
    SetDecorative(picker.refreshPlate);
}

// The mode radios and the action radios are separate choices; each set is one tab stop, and the arrow
// keys move within it. The Tab order runs down the classic column, through the program column, then
// on to the action.
void ScheduleDialog::SetUpKeyboard() {
    auto* modeGroup = new QButtonGroup(this);
    for (const WhenRow& row : WhenRows()) modeGroup->addButton(row.radio);
    auto* actionGroup = new QButtonGroup(this);
    for (QRadioButton* radio : ActionRadios()) actionGroup->addButton(radio);

    const ProgramPicker::Controls& picker = ui_.programPicker->Parts();
    const std::initializer_list<QWidget*> order = {ui_.afterDelayRadio,
                                                   ui_.atClockTimeRadio,
                                                   ui_.whenIdleRadio,
                                                   ui_.programEndsRadio,
                                                   ui_.hourEdit,
                                                   ui_.minuteEdit,
                                                   ui_.designatorCombo,
                                                   ui_.dayCombo,
                                                   ui_.delayCountEdit,
                                                   ui_.delayUnitCombo,
                                                   ui_.idleCountEdit,
                                                   ui_.idleUnitCombo,
                                                   ui_.respectInhibitorsBox,
                                                   picker.filterEdit,
                                                   picker.list,
                                                   picker.refreshLink,
                                                   ui_.shutdownRadio,
                                                   ui_.rebootRadio,
                                                   ui_.logOffRadio,
                                                   ui_.suspendRadio,
                                                   ui_.hibernateRadio,
                                                   ui_.lockRadio,
                                                   ui_.powerOffBox,
                                                   ui_.forceBox,
                                                   ui_.okLink,
                                                   ui_.cancelLink,
                                                   ui_.closeButton};
    for (auto it = order.begin() + 1; it != order.end(); ++it) setTabOrder(*(it - 1), *it);
}

// The inputs are named for what they are; the drawn captions say it only to the eye, and the mode
// radios have none.
void ScheduleDialog::SetUpScreenReading() {
    const std::pair<QWidget*, const char*> names[] = {{ui_.atClockTimeRadio, N_("At a time")},
                                                      {ui_.programEndsRadio, N_("When a program ends")},
                                                      {ui_.hourEdit, N_("Hour")},
                                                      {ui_.minuteEdit, N_("Minute")},
                                                      {ui_.designatorCombo, N_("AM or PM")},
                                                      {ui_.dayCombo, N_("Day")},
                                                      {ui_.afterDelayRadio, N_("After a delay")},
                                                      {ui_.delayCountEdit, N_("Delay count")},
                                                      {ui_.delayUnitCombo, N_("Delay unit")},
                                                      {ui_.whenIdleRadio, N_("When idle for")},
                                                      {ui_.idleCountEdit, N_("Idle count")},
                                                      {ui_.idleUnitCombo, N_("Idle unit")}};
    for (const auto& [input, name] : names) input->setAccessibleName(QTr(name));
    ui_.okLink->SetControl(QAccessible::PushButton);
    ui_.cancelLink->SetControl(QAccessible::PushButton);
    for (QWidget* piece :
         std::initializer_list<QWidget*>{ui_.whenCaption, ui_.actionCaption, ui_.programCaption, ui_.idleCaption,
                                         ui_.timeColon, ui_.okPlate, ui_.cancelPlate}) {
        SetDecorative(piece);
    }
}

}  // namespace vesperon::ui
