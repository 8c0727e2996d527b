#pragma once

#include <string>

#include <QTimer>

#include "engine/DateTime.h"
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

namespace vesperon::ui {

class MainWindow;

// What the user chose, after an ok.
struct ScheduleChoice {
    DateTime dueTime;
    DateTime dueDate;
    bool force = false;
    bool powerOff = true;
    bool stored = true;  // false when the task could not be written to the settings
    bool daily = false;  // "Everyday": it comes back at every start
};

// The schedule dialog: when the task falls due, what it does and its two flags. Shown modally by
// the main window's "Schedule" command; "ok" computes and stores the task and closes with ok.
class ScheduleDialog final : public FramelessDialog {
    Q_OBJECT
public:
    ScheduleDialog(AppContext& ctx, MainWindow& main);

    // Result fields, read by the main window after ok; kept between showings.
    std::string timeText;
    DateTime scheduledTime;
    DateTime scheduledDate;
    bool TaskStored = true;  // false when the last accepted task could not be written to the settings

    const ScheduleChoice& Chosen() const { return chosen_; }
    void imgOkClick();
    void imgCancelClick();
    void sbtnExitClick();
    void Timer1Timer();
    void RadioButton1Click();
    void RadioButton2Click();
    void radioActionShutdownClick();
    void radioActionRebootClick();
    void radioActionLogOffClick();

    // Controls, by their names.
    Shape* shapeTitleBar = nullptr;
    Bevel* bevelTitleBar = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnExit = nullptr;
    QWidget* Panel1 = nullptr;
    Shape* Shape1 = nullptr;
    Shape* Shape2 = nullptr;
    QLabel* Label3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QLineEdit* editSDHour = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* editSDMinute = nullptr;
    QComboBox* comboAmPm = nullptr;
    QComboBox* comboWeekDay = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* editHours = nullptr;
    QComboBox* comboHours = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* labelTime = nullptr;
    Shape* Shape4 = nullptr;
    Shape* Shape3 = nullptr;
    QLabel* Label7 = nullptr;
    QWidget* Panel2 = nullptr;
    QRadioButton* radioActionShutdown = nullptr;
    QRadioButton* radioActionReboot = nullptr;
    QRadioButton* radioActionLogOff = nullptr;
    Shape* Shape5 = nullptr;
    QCheckBox* chkPowerOff = nullptr;
    QCheckBox* chkForce = nullptr;
    ClickLabel* imgOk = nullptr;
    ClickLabel* lblOk = nullptr;
    ClickLabel* imgCancel = nullptr;
    ClickLabel* lblCancel = nullptr;
    QTimer Timer1;

protected:
    void FormShow() override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    bool FormKeyDown(QKeyEvent* event);
    ScheduleInputs Inputs() const;

    AppContext& ctx_;
    MainWindow& main_;
    LinkGroup* links_ = nullptr;
    ScheduleChoice chosen_;
};

}  // namespace vesperon::ui
