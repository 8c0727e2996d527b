#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "engine/Countdown.h"
#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Shape.h"

class QMenu;
class QAction;
class QSystemTrayIcon;

namespace vesperon::ui {

// The main window: title strip, menu, task and clock display, status strip, tray icon.
// Its work is split by subject over formMain.cpp (layout, menu, clock, keys, help, exit),
// formMainTask.cpp (countdown, warning, cancel, resume) and formMainTray.cpp (tray, visibility).
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx);
    ~MainWindow() override;

    AppContext& Context() { return ctx_; }

    // --- formMain.cpp: window operations other windows use
    void RestoreMenuCaption(int tag);
    void MoveLiveSpot(int tag);
    void ResetMenuImages();
    void CloseSecondaryWindows();
    void BringMainToFront();
    bool NoDialogOpen() const;
    const QPixmap& ButtonPlate() const { return imgStaticButton; }
    void HideLiveSpotAndRestoreMenu();

    // Menu commands and buttons.
    void imgMenu2Click();  // formMainTray.cpp (options)
    void imgMenu3Click();
    void imgMenu4Click();
    void imgLiveSpotClick();
    void sbtnExitClick();
    void imgHelpClick();
    void tmrSystemTimeTimer();
    void tmrSplashTimer();
    void FormMouseMove();

    // --- formMainTask.cpp: the countdown
    void FormCreateSettings();
    void ResumeTask();
    void RestoreSettings();
    void imgMenu1Click();
    void StartCountdown();
    void StopCountdown();
    void Timer1Timer();
    void DoWarning();
    void labelCancelClick();
    void popStopPopup();
    void sbmnStopClick();
    void RealignLabels();
    bool CountdownRunning() const { return Timer1.isActive(); }

    // --- formMainTray.cpp: tray presence and visibility
    void sbtnMinimizeClick();
    void TrayIcon1Click();
    void TrayIcon1DblClick();
    void popSysMenuPopup();
    void sbmenuRestoreClick();
    void sbmenuMinimizeClick();
    void sbmenuExitClick();
    // Whether a tray holds the icon; without one, minimising sends the window to the task bar.
    bool TrayPresent() const { return trayPresent_; }
    void SetTrayPresent(bool present);
    // The desktop's trays changed: the icon is made once a tray is there, and the window follows.
    void TrayHostsChanged();
    // How the icon reaches the tray: a StatusNotifier host reports each click as one activation.
    enum class TrayKind { None, StatusNotifier, XEmbed };
    TrayKind TrayIconKind() const { return trayKind_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CreateTray();
    void MakeTrayIcon(TrayKind kind);
    void TrayIconActivated(int reason);
    QString TrayTip() const;
    void FormCreate();
    bool FormKeyDown(QKeyEvent* event);

    AppContext& ctx_;

public:
    // Controls, by their names (layout in formMain.cpp).
    Shape* shapeTitleBar = nullptr;
    Bevel* Bevel1 = nullptr;
    ClickLabel* imgIcon = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnMinimize = nullptr;
    FlatButton* sbtnExit = nullptr;
    Shape* Shape1 = nullptr;
    std::array<ClickLabel*, 4> imgMenu{};  // imgMenu1 .. imgMenu4
    std::array<ClickLabel*, 4> lblMenu{};  // lblMenu1 .. lblMenu4
    ClickLabel* imgLiveSpot = nullptr;
    Shape* Shape2 = nullptr;
    ClickLabel* Image2 = nullptr;
    ClickLabel* Image6 = nullptr;
    ClickLabel* labelTask = nullptr;
    QLabel* Label4 = nullptr;
    ClickLabel* labelShutdownTime = nullptr;
    ClickLabel* labelShutdownDate = nullptr;
    ClickLabel* labelTime = nullptr;
    ClickLabel* labelDate = nullptr;
    Shape* shpBlinker = nullptr;
    QWidget* panelAppLogo = nullptr;
    Shape* Shape3 = nullptr;
    ClickLabel* Label6 = nullptr;
    QWidget* panelWarning = nullptr;
    Shape* shapeWarning = nullptr;
    QLabel* labelWarning = nullptr;
    ClickLabel* labelCancel = nullptr;
    Shape* Shape4 = nullptr;
    QWidget* panelStatusbar = nullptr;
    ClickLabel* Label5 = nullptr;
    ClickLabel* labelTimeLeft = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* imgHelp = nullptr;
    Bevel* bevelBorder = nullptr;

    QPixmap imgStaticButton;  // the button plate the dialogs copy
    QPixmap imgHelp_Static;
    QPixmap imgHelp_Live;
    QIcon appIcon;
    QIcon imgLiveIcon;  // the second tray icon of the countdown

    QTimer Timer1;  // the countdown
    int Timer1Tag = 0;
    QTimer tmrSplash;
    int tmrSplashTag = 0;
    QTimer tmrSystemTime;

    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* popSysMenu = nullptr;
    QAction* sbmenuRestore = nullptr;
    QAction* sbmenuMinimize = nullptr;
    QAction* sbmenuExit = nullptr;
    QMenu* popStop = nullptr;
    QAction* sbmnStop = nullptr;

private:
    LinkGroup* menuLinks_ = nullptr;
    bool centredOnce_ = false;
    bool trayPresent_ = false;
    bool sentAway_ = false;  // minimised by the program, until brought back (the window system may not tell)
    TrayKind trayKind_ = TrayKind::None;
    QTimer statusNotifierGrace_;  // an XEmbed tray waits this long for a StatusNotifier host
    bool statusNotifierWaited_ = false;

    // --- formMainTask.cpp: countdown internals
    void SetUpTaskControls();
    void ShowAdoptedTask();
    void CarryOutTask();
    void ShowStartupError();
    std::optional<TickSample> lastTick_;  // the previous tick of the running countdown
    int countdownSerial_ = 0;             // raised by every start, so a late answer knows its task
    QString startupError_;
};

}  // namespace vesperon::ui
