#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QTimer>
#include <QWidget>

#include "engine/CommandLine.h"
#include "engine/Countdown.h"
#include "engine/IdleRule.h"
#include "ui/AppContext.h"

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;

namespace vesperon::ui {

class Announcer;
class Bevel;
class ClickLabel;
class FlatButton;
class ReadOut;
class Shape;

// The main window: title strip, menu, the task and clock rows, the warning, the status strip and the
// tray icon. Its work is split by subject over MainWindow.cpp (layout, menu, clock, keys, help,
// exit), MainWindowCountdown.cpp (the task's countdown, warning and cancel) and MainWindowTray.cpp
// (the tray, the window's visibility, the options command).
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx);
    ~MainWindow() override;

    // The menu's commands and the title strip's buttons.
    void OpenSchedule();
    void OpenOptions();
    void OpenAbout();
    void CloseFromMenu();  // the menu's "Close": the click cue, then the end of the program
    void ExitProgram();    // ends the program at once, whatever is shown; a pending task is not carried out
    void OpenHelp();
    void SendToTray();  // minimises the window into the tray (or the task bar without a tray)

    // What other windows ask of the main window.
    bool NoDialogOpen() const;
    void CloseSecondaryWindows();
    void BringMainToFront();
    // Every other window is made the first time it is needed, each belonging to the window it is
    // opened from; the menu comes to rest whenever a dialog goes.
    void MakeWindowsOnDemand();

    // The task's countdown.
    void StartCountdown();
    void StopCountdown();
    bool CountdownRunning() const { return countdownTimer_.isActive(); }
    void OnCountdownTick();
    bool CancelTask();  // the warning's "Cancel", the task menu's "Stop shutdown"; false when none ran

    // Tasks from outside the windows (the command line, D-Bus), set as the schedule dialog's ok sets
    // one: stored, shown and counted down in place of the one before.
    struct Adopted {
        std::string dueText;  // as the window shows it
        bool stored = true;   // false when the settings could not be written
    };
    Adopted ScheduleTask(const PlannedSchedule& plan);
    // A task due when a process ends (then after the 30-second warning); not stored.
    void ScheduleAfterProcess(const AfterProcessTask& task);
    // A task due every time the computer has been left alone for the rule's time; stored. Refused,
    // with the message why, where this desktop offers no source of idle time.
    struct IdleAdopted {
        std::optional<std::string> refusal;
        bool stored = true;  // false when the settings could not be written
    };
    IdleAdopted ScheduleWhenIdle(const IdleTask& task);
    TaskStatus Status() const;

signals:
    // "started" (set anywhere, resumed, or a daily suspend, hibernate or lock due again the next day),
    // "cancelled" (also refused by the system, or its moment gone by unseen), "carried-out" (the
    // system accepted the request).
    void taskChanged(const QString& event);

public:
    // The tray and the window's visibility.
    void Restore();      // opens the window from the tray or the task bar
    void BringBack();    // the program started again: the window (or its open dialog) to the front
    void OnTrayClick();  // a click on the icon: the open window, or its dialog, to the front
    bool TrayPresent() const { return trayPresent_; }
    void SetTrayPresent(bool present);
    void TrayHostsChanged();  // the desktop's trays changed: the icon is made once a tray is there
    void FitTranslated();     // grows the window for a translation's longer words
    // How the icon reaches the tray: a StatusNotifier host reports each click as one activation.
    enum class TrayKind { None, StatusNotifier, XEmbed };
    TrayKind TrayIconKind() const { return trayKind_; }

    // The controls, by their roles; each keeps its classic name as its object name.
    struct Controls {
        Shape* titleBar = nullptr;                // shapeTitleBar
        Bevel* titleRule = nullptr;               // Bevel1
        ClickLabel* titleIcon = nullptr;          // imgIcon
        QLabel* titleLabel = nullptr;             // Label2
        FlatButton* minimiseButton = nullptr;     // sbtnMinimize
        FlatButton* exitButton = nullptr;         // sbtnExit
        Shape* menuFrame = nullptr;               // Shape1
        std::array<ClickLabel*, 4> menuPlates{};  // imgMenu1 .. imgMenu4
        std::array<ClickLabel*, 4> menuLabels{};  // lblMenu1 .. lblMenu4
        ClickLabel* liveSpot = nullptr;           // imgLiveSpot: beside the menu entry under the pointer
        Shape* taskFrame = nullptr;               // Shape2
        ClickLabel* dueRowPlate = nullptr;        // Image2
        ClickLabel* clockRowPlate = nullptr;      // Image6
        ClickLabel* taskCaption = nullptr;        // labelTask: "Shutdown:", "Reboot:" ... "Lock Screen:"
        QLabel* clockCaption = nullptr;           // Label4: "Time:"
        ClickLabel* dueTimeLabel = nullptr;       // labelShutdownTime: the due time, or the task's status
        ClickLabel* dueDateLabel = nullptr;       // labelShutdownDate
        ClickLabel* clockTimeLabel = nullptr;     // labelTime
        ClickLabel* clockDateLabel = nullptr;     // labelDate
        Shape* blinker = nullptr;                 // shpBlinker
        QWidget* logoPanel = nullptr;             // panelAppLogo
        Shape* logoHatch = nullptr;               // Shape3
        ClickLabel* logoLabel = nullptr;          // Label6
        QWidget* warningPanel = nullptr;          // panelWarning
        Shape* warningBox = nullptr;              // shapeWarning
        QLabel* warningLabel = nullptr;           // labelWarning
        ClickLabel* cancelLink = nullptr;         // labelCancel
        Shape* statusRule = nullptr;              // Shape4
        QWidget* statusPanel = nullptr;           // panelStatusbar
        ClickLabel* remainingCaption = nullptr;   // Label5: "Rem. time:"
        ClickLabel* remainingLabel = nullptr;     // labelTimeLeft
        ClickLabel* statusFiller = nullptr;       // Label3
        ClickLabel* helpButton = nullptr;         // imgHelp
        Bevel* border = nullptr;                  // bevelBorder
        // What screen readers read as one line each: the task, the clock, the remaining time.
        ReadOut* taskLine = nullptr;          // taskLine, over labelTask and the due time and date
        ReadOut* clockLine = nullptr;         // clockLine, over Label4 and the clock's time and date
        ReadOut* remainingLine = nullptr;     // remainingLine, over Label5 and labelTimeLeft
        Announcer* announcer = nullptr;       // announcer: tells screen readers of a task set or ended
        QMenu* cancelTaskMenu = nullptr;      // popStop: the task rows' menu
        QAction* cancelTaskAction = nullptr;  // sbmnStop
        QMenu* trayMenu = nullptr;            // popSysMenu
        QAction* timeLeftAction = nullptr;    // timeLeftLine: the time left, where the host shows no tooltip
        QAction* restoreAction = nullptr;     // sbmenuRestore
        QAction* minimiseAction = nullptr;    // sbmenuMinimize
        QAction* exitAction = nullptr;        // sbmenuExit
        QSystemTrayIcon* trayIcon = nullptr;  // TrayIcon1; made once a tray is there
    };
    // For tests: the controls, and what the countdown shows.
    const Controls& ForTest() const { return ui_; }
    const CountdownDisplay& CountdownForTest() const { return countdown_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // MainWindow.cpp
    void CreateControls();
    void ConnectControls();
    void SetUpAtCreation();
    void ConnectMenu();
    void HoverMenuEntry(int entry);  // the pointer over entry 1 to 4
    void RestMenu();                 // no entry lit, the live spot hidden
    void PointerOverBackground();
    void RunMenuEntry(int entry);
    void ShowClock();
    void OnSplashTick();
    bool OnKey(QKeyEvent* event);
    void SetUpKeyboard();  // the Tab order and what screen readers see
    QString TaskLineText() const;
    QString ClockLineText() const;
    QString RemainingLineText() const;
    void ReserveRunningTexts();

    // MainWindowCountdown.cpp
    void SetUpTaskControls();
    void LoadStoredTask();
    void ShowStartupError();
    void ResumeTask();
    void AdoptTask(bool daily);  // the task in ctx_.task: shown, counted down, announced
    void ShowAdoptedTask();
    // The countdown stops, the window at rest with that status; the click cue unless a new task takes
    // its place at once.
    // An idle rule whose task is being carried out is kept when asked: the answer decides its course.
    void EndTask(const QString& status, bool withCue = true, bool keepIdleRule = false);
    bool TaskPending() const;  // a countdown runs, or a task waits for a process or for idle time
    void OnWatchedProcessEnded();
    void DrawCountdown();
    void PresentWarning();
    void MoveFocusOutOf(QWidget* panel);  // the warning has come up: Cancel takes the focus, screen readers are told
    void CarryOutTask();
    void GoOnAfterTask();
    void ReportRefusal();
    void CountAgain(DateTime next);
    void ShowCancelTaskMenu();
    void RealignLabels();

    // MainWindowIdle.cpp: the idle rule
    void AdoptIdleTask(const IdleRule& rule, std::shared_ptr<IdleSource> source);
    void ResumeIdleRule(const IdleRule& rule);  // at start-up, from the event loop
    void StopIdleRule();
    bool IdleWarning() const;  // the idle rule's 30 seconds of warning run
    DateTime IdleTickMoment() const;
    void OnIdleWarning();
    void OnIdleBackToWaiting();
    void OnIdleSourceLost();
    void ShowIdleWaiting();
    void ShowIdleTime();  // the remaining-time line, while the window is shown
    QString IdleTrayTip() const;

    // MainWindowTray.cpp
    void CreateTray();
    void MakeTrayIcon(TrayKind kind);
    void OnTrayActivated(int reason);
    QString TrayTip() const;
    void UpdateTrayMenu();
    bool MenuServesClick() const;  // the host opens the menu on a left click and shows no tooltip
    void UpdateTimeLeftLine();
    void OpenFromMenu();                       // "Restore", or "Open Vesperon" where a click opens the menu
    void ShowUnminimised();                    // shown and not minimised, as the window system allows
    void KeepAbove(bool above);                // above other programs' windows (the warning's 30 seconds)
    void BringForward();                       // the warning's window: shown, in front, kept above
    std::function<void()> BringForwardOnce();  // BringForward once the notice is up, or soon

    AppContext& ctx_;
    Controls ui_;

    QTimer countdownTimer_{this};                 // Timer1: runs while a task counts down
    bool daily_ = false;                          // the task counting down comes back at every start
    std::optional<AfterProcessTask> waitingFor_;  // a process whose end starts the countdown
    std::shared_ptr<IdleSource> idleSource_;      // with the idle rule: where its idle time comes from
    std::unique_ptr<IdleTrigger> idleTrigger_;    // the idle rule's course; none without one
    QTimer idleDueTimer_{this};                   // the end of an idle rule's warning, to the millisecond
    CountdownDisplay countdown_;
    int countdownSerial_ = 0;   // raised by every start, so a late answer knows its task
    QTimer splashTimer_{this};  // tmrSplash: three ticks at start-up
    int splashTicks_ = 0;
    QTimer clockTimer_{this};  // tmrSystemTime: the clock row while no countdown runs
    QString startupError_;

    int hoveredEntry_ = 0;  // the menu entry under the pointer, 1 to 4; 0 for none
    bool centredOnce_ = false;
    bool trayPresent_ = false;
    bool keptAbove_ = false;
    bool sentAway_ = false;  // minimised by the program, until brought back (the window system may not tell)
    bool awayWithoutWindowManager_ = false;  // sent away while no window manager could minimise it
    TrayKind trayKind_ = TrayKind::None;
    QTimer statusNotifierGrace_{this};  // an XEmbed tray waits a moment for a StatusNotifier watcher and host
    bool xembedTrayAtStart_ = false;
    bool waitedForWatcher_ = false;
    bool waitedForHost_ = false;
};

}  // namespace vesperon::ui
