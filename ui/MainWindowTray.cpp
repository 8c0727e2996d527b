#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "engine/DesktopEntry.h"
#include "engine/Settings.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/AboutWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/widgets/FramelessDialog.h"

// Tray presence, the visibility of the main window, and the Options command.
namespace vesperon::ui {
namespace {

// A panel that offers both kinds of tray (Xfce's) may announce its XEmbed tray before its
// StatusNotifier host has registered; the host is given this long to come, being the better tray.
constexpr int kStatusNotifierGraceMs = 3000;

void Foreground(QWidget* window) {
    window->raise();
    window->activateWindow();
}

// Mapped first and then iconified: a window mapped while already minimised comes up open under
// some window managers, since Qt marks it only with the EWMH hidden state.
void ShowMinimised(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

bool StateNormal(const QWidget* window) {
    return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

}  // namespace

void MainWindow::CreateTray() {
    popSysMenu = new QMenu(this);
    popSysMenu->setObjectName(QStringLiteral("popSysMenu"));
    sbmenuRestore = popSysMenu->addAction(QStringLiteral("Restore"), this, &MainWindow::sbmenuRestoreClick);
    sbmenuMinimize = popSysMenu->addAction(QStringLiteral("Minimize"), this, &MainWindow::sbmenuMinimizeClick);
    popSysMenu->addSeparator();
    sbmenuExit = popSysMenu->addAction(QStringLiteral("Exit"), this, &MainWindow::sbmenuExitClick);
    connect(popSysMenu, &QMenu::aboutToShow, this, &MainWindow::popSysMenuPopup);
    statusNotifierGrace_.setSingleShot(true);
    statusNotifierGrace_.setInterval(kStatusNotifierGraceMs);
    connect(&statusNotifierGrace_, &QTimer::timeout, this, &MainWindow::TrayHostsChanged);
    // The icon is made when a tray is there, now or when one comes: Qt settles on the kind of tray
    // once, when the first icon is made, and an icon made before any tray would never reach a
    // StatusNotifier host that comes later (a panel started after the program at login).
    trayPresent_ = true;  // so that the first answer applies the window's flags
    ctx_.trayHosts.OnChanged([this] { TrayHostsChanged(); });
    TrayHostsChanged();
    // The start-at-login entry's present state, read once while the window loads.
    ctx_.autoRunner.Load();
}

void MainWindow::TrayHostsChanged() {
    const TrayHostState hosts = ctx_.trayHosts.Current();
    if (!TrayIcon1) {
        if (hosts.statusNotifierHost) {
            statusNotifierGrace_.stop();
            MakeTrayIcon(TrayKind::StatusNotifier);
        } else if (hosts.xembedTray && hosts.statusNotifierKnown) {
            if (!hosts.statusNotifierWatcher || (!statusNotifierGrace_.isActive() && statusNotifierWaited_)) {
                MakeTrayIcon(TrayKind::XEmbed);
            } else if (!statusNotifierGrace_.isActive()) {
                statusNotifierWaited_ = true;  // one wait only: the timeout comes back here and takes the XEmbed tray
                statusNotifierGrace_.start();
            }
        }
    }
    const bool held = (trayKind_ == TrayKind::StatusNotifier && hosts.statusNotifierHost) ||
                      (trayKind_ == TrayKind::XEmbed && hosts.xembedTray);
    SetTrayPresent(held);
}

void MainWindow::MakeTrayIcon(TrayKind kind) {
    trayKind_ = kind;
    TrayIcon1 = new QSystemTrayIcon(appIcon, this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(TrayTip());
    TrayIcon1->setContextMenu(popSysMenu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { TrayIconActivated(reason); });
    TrayIcon1->show();
}

void MainWindow::TrayIconActivated(int reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A StatusNotifier host reports a click as one activation and never a double click: it
        // asks for the primary action, what a double click does on an XEmbed tray.
        if (trayKind_ == TrayKind::StatusNotifier) TrayIcon1DblClick();
        TrayIcon1Click();
        break;
    case QSystemTrayIcon::DoubleClick:
        // Qt reports the first click and then the double click; the click of the second release
        // follows it, as the classic tray did.
        TrayIcon1DblClick();
        TrayIcon1Click();
        break;
    case QSystemTrayIcon::Context:
        // Qt opens the menu of an XEmbed icon itself; a StatusNotifier host that does not read the
        // menu over D-Bus asks for it here.
        if (trayKind_ == TrayKind::StatusNotifier && !popSysMenu->isVisible()) popSysMenu->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

QString MainWindow::TrayTip() const {
    const QString title = QStringLiteral("Vesperon 2.1");
    if (!Timer1.isActive() || labelTimeLeft->text().isEmpty()) return title;
    return title + QLatin1Char('\n') + labelTask->text() + QLatin1Char(' ') + labelTimeLeft->text();
}

void MainWindow::SetTrayPresent(bool present) {
    if (present == trayPresent_) return;
    trayPresent_ = present;
    const bool shown = isVisible();
    // Sent away counts as minimised: a compositor that cannot minimise (sway) leaves it shown.
    const bool minimized = (windowState() & Qt::WindowMinimized) || sentAway_;
    // With a tray the window has no task-bar button; without one that button is the way back.
    const Qt::WindowType type = present ? Qt::Tool : Qt::Window;
    if (windowType() != type) setWindowFlags(type | Qt::FramelessWindowHint);  // this hides the window
    if (present) {
        // Open stays open; a window waiting in the task bar moves into the tray.
        if (shown && !minimized) show();
    } else if (shown && !minimized) {
        show();  // open stays open
    } else if (minimized) {
        ShowMinimised(this);  // from the tray to the task bar
    }
}

void MainWindow::sbtnMinimizeClick() {
    if (trayPresent_) {
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    } else if (!isVisible()) {
        ShowMinimised(this);  // a task-bar button, since there is no tray icon to come back by
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
    sentAway_ = true;  // last: showing it minimised passes through the normal state
}

void MainWindow::TrayIcon1Click() {
    if (!isVisible() || !StateNormal(this)) return;
    if (NoDialogOpen()) {
        Foreground(this);
        return;
    }
    const Windows& w = ctx_.windows;
    // A window opened from another comes before the one that opened it.
    for (QWidget* dialog : std::initializer_list<QWidget*>{w.readMe, w.shortcuts, w.about, w.options}) {
        if (dialog && dialog->isVisible()) {
            Foreground(dialog);
            return;
        }
    }
    if (w.schedule && w.schedule->isVisible()) {
        Foreground(w.schedule);
        // Its message box, while one is open, ends up in front.
        for (QDialog* box : w.schedule->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (box->isVisible()) Foreground(box);
        }
    }
}

void MainWindow::TrayIcon1DblClick() {
    sentAway_ = false;
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) return;
    // Normal before showing, so the window maps open rather than iconic first.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible()) show();
    Foreground(this);
}

void MainWindow::popSysMenuPopup() {
    const bool minimized = windowState() & Qt::WindowMinimized;
    sbmenuRestore->setEnabled(!isVisible() || minimized);
    sbmenuMinimize->setEnabled(isVisible() && StateNormal(this) && NoDialogOpen());
}

void MainWindow::sbmenuRestoreClick() { TrayIcon1DblClick(); }

void MainWindow::sbmenuMinimizeClick() { sbtnMinimizeClick(); }

void MainWindow::sbmenuExitClick() { sbtnExitClick(); }

void MainWindow::imgMenu2Click() {
    ctx_.cues.Play(Cue::Open);
    OptionsDialog* options = ctx_.windows.options;
    if (!options || options->exec() != kModalOk) return;
    AppOptions& o = ctx_.options;
    o.sounds = options->chkSounds->isChecked();
    o.warning = options->chkWarning->isChecked();
    o.autoLoad = options->chkAutorun->isChecked();
    EnsureRunKey(ctx_.autostart);
    ctx_.autoRunner.SetAutoRun(false);
    ctx_.autoRunner.SetAutoRun(o.autoLoad);
    bool stored = WriteSetting(ctx_.settings, setting::opt_sounds, FlagText(o.sounds));
    stored = WriteSetting(ctx_.settings, setting::opt_warn, FlagText(o.warning)) && stored;
    stored = WriteSetting(ctx_.settings, setting::opt_autoload, FlagText(o.autoLoad)) && stored;
    // The entry's own switch says nothing; a start at login that silently does not happen would.
    const bool inForce = ctx_.autostart.UserEntryExists() || ctx_.autostart.MachineEntryExists();
    if (inForce != o.autoLoad) {
        // The program's own path may be the reason: the same words as the shortcuts dialog's then.
        const std::string problem = ExecPathProblem(ctx_.executablePath);
        const QString text =
            !o.autoLoad ? QStringLiteral("Vesperon could not be kept from starting at login: its autostart entry "
                                         "could not be removed.")
            : problem.empty()
                ? QStringLiteral("Vesperon could not be set to start at login: its autostart entry could not be "
                                 "written.")
                : QStringLiteral("Vesperon could not be set to start at login: %1.").arg(QString::fromStdString(problem));
        ShowMessage(this, QMessageBox::Warning, text);
    }
    if (!stored) ReportNotSaved(this, Unsaved::Options, ctx_.settings);
}

}  // namespace vesperon::ui
