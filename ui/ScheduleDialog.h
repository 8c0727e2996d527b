#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/DateTime.h"
#include "engine/IdleRule.h"
#include "engine/IdleSource.h"
#include "engine/Task.h"
#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Shape.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace vesperon::ui {

// What the user chose, after an ok.
struct ScheduleChoice {
    DateTime dueTime;
    DateTime dueDate;
    bool force = false;
    bool powerOff = true;
    bool stored = true;    // false when the task could not be written to the settings
    bool daily = false;    // "Everyday": it comes back at every start
    std::string timeText;  // the time as assembled from the inputs; empty for a delay
    // "When a program ends": the task waits for that program; nothing was stored, the fields above
    // but the flags mean nothing.
    std::optional<AfterProcessTask> afterProcess;
    // "When idle for": the rule (stored, like a clock task) and the source of idle time found for
    // it; the due time and date mean nothing.
    std::optional<IdleRule> idleRule;
    std::shared_ptr<IdleSource> idleSource;
};

class ProgramPicker;

// The schedule dialog: when the task falls due (at a time, after a delay, once the computer has been
// left alone for a while, or once a program picked in its list ends), what it does and its two flags.
// Its ok computes and stores the task (a task that waits for a program is not stored) and closes with
// ok; Chosen() then says what was chosen.
class ScheduleDialog final : public FramelessDialog {
    Q_OBJECT
public:
    // Each control's object name is given beside it; the title strip's parts are FramelessDialog's.
    struct Controls : TitleStrip {
        QWidget* body = nullptr;                    // Panel1
        Shape* whenFrame = nullptr;                 // Shape1
        Shape* whenTab = nullptr;                   // Shape2
        QLabel* whenCaption = nullptr;              // Label3
        QWidget* whenGroup = nullptr;               // whenGroup: holds the inputs of the first frame
        QRadioButton* atClockTimeRadio = nullptr;   // RadioButton1
        QLineEdit* hourEdit = nullptr;              // editSDHour
        QLabel* timeColon = nullptr;                // Label1
        QLineEdit* minuteEdit = nullptr;            // editSDMinute
        QComboBox* designatorCombo = nullptr;       // comboAmPm
        QComboBox* dayCombo = nullptr;              // comboWeekDay
        QRadioButton* afterDelayRadio = nullptr;    // RadioButton2
        QLineEdit* delayCountEdit = nullptr;        // editHours
        QComboBox* delayUnitCombo = nullptr;        // comboHours
        QLabel* fromNowLabel = nullptr;             // Label4
        QRadioButton* whenIdleRadio = nullptr;      // RadioButton4
        QLabel* idleCaption = nullptr;              // Label9: "When idle for"
        QLineEdit* idleCountEdit = nullptr;         // editIdle
        QComboBox* idleUnitCombo = nullptr;         // comboIdle: minutes or hours
        QCheckBox* respectInhibitorsBox = nullptr;  // chkInhibitors
        QLabel* clockLabel = nullptr;               // labelTime
        Shape* programFrame = nullptr;              // Shape6: the frame of the program list, right of the rest
        Shape* programTab = nullptr;                // Shape7
        QLabel* programCaption = nullptr;           // Label8
        QWidget* programGroup = nullptr;            // programGroup: holds the radio and the list
        QRadioButton* programEndsRadio = nullptr;   // RadioButton3
        ProgramPicker* programPicker = nullptr;     // programPicker: the filter box, list, refresh link, note
        Shape* actionFrame = nullptr;               // Shape4
        Shape* actionTab = nullptr;                 // Shape3
        QLabel* actionCaption = nullptr;            // Label7
        QWidget* actionPanel = nullptr;             // Panel2
        QRadioButton* shutdownRadio = nullptr;      // radioActionShutdown
        QRadioButton* rebootRadio = nullptr;        // radioActionReboot
        QRadioButton* logOffRadio = nullptr;        // radioActionLogOff
        QRadioButton* suspendRadio = nullptr;       // radioActionSuspend
        QRadioButton* hibernateRadio = nullptr;     // radioActionHibernate
        QRadioButton* lockRadio = nullptr;          // radioActionLock
        Shape* flagsFrame = nullptr;                // Shape5
        QCheckBox* powerOffBox = nullptr;           // chkPowerOff
        QCheckBox* forceBox = nullptr;              // chkForce
        ClickLabel* okPlate = nullptr;              // imgOk
        ClickLabel* okLink = nullptr;               // lblOk
        ClickLabel* cancelPlate = nullptr;          // imgCancel
        ClickLabel* cancelLink = nullptr;           // lblCancel
        QTimer* clockTimer = nullptr;               // Timer1: the clock line, while the dialog shows
    };

    ScheduleDialog(AppContext& ctx, QWidget* parent);

    const ScheduleChoice& Chosen() const { return chosen_; }
    Controls& ForTest() { return ui_; }

    void Accept();   // ok: refuses the inputs with a message, or stores the task and closes
    void Dismiss();  // cancel: closes with the click cue
    void ShowClock();

protected:
    void PrepareToAppear() override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateProgramColumn();
    void SetUpKeyboard();
    void SetUpScreenReading();
    void SetDefaults();
    // The ways to say when, in the order of WhenKind: each radio and the inputs it enables.
    struct WhenRow {
        QRadioButton* radio;
        std::vector<QWidget*> inputs;
    };
    std::array<WhenRow, kWhenKinds> WhenRows() const;
    WhenKind When() const;
    void UseWhen(WhenKind kind);
    bool StepWhen(int key);  // an arrow key on a mode radio: the next or previous way, round
    void ActionChosen(TaskAction action);
    std::array<QRadioButton*, 6> ActionRadios() const;
    bool TakeKey(QKeyEvent* event);
    ScheduleInputs Inputs() const;
    void Refuse(const Refusal& refusal);
    void AcceptProgram(const ScheduleInputs& inputs);
    void AcceptIdle(const ScheduleInputs& inputs);

    // Where the dialog was drawn; only its top follows the main window.
    static constexpr QPoint kDesignPosition{370, 196};

    AppContext& ctx_;
    Controls ui_;
    LinkGroup* links_ = nullptr;
    ScheduleChoice chosen_;
};

}  // namespace vesperon::ui
