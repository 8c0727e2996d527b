#include "ui/MainWindow.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

#include "engine/DesktopEntry.h"
#include "ui/AboutWindow.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/OptionsDialog.h"
#include "ui/Pictures.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Translate.h"

// Tray presence, the visibility of the main window, and the Options command.
namespace vesperon::ui {
// What the program saw of the trays and did with its window; off unless asked for
// (QT_LOGGING_RULES="vesperon.tray.debug=true"): a window that stays out of a late tray is
// otherwise hard to explain after the fact.
Q_LOGGING_CATEGORY(lcTray, "vesperon.tray", QtInfoMsg)

namespace {

// A panel that offers both kinds of tray (Xfce's) takes the XEmbed selection a moment before its
// StatusNotifierWatcher is on the bus, and its host registers later still. Qt settles on the kind
// of tray once, when the icon is made, so a tray that comes after the program is given these to
// show the better kind; a lone XEmbed tray there at start is taken at once.
constexpr int kStatusNotifierWatcherGraceMs = 1000;
constexpr int kStatusNotifierHostGraceMs = 3000;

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

// Why the start at login is not as the user asked. The program's own path may be the reason: the
// same words as the shortcuts dialog's then.
QString AutostartProblemText(bool autoLoad, const std::string& executablePath) {
    if (!autoLoad) {
        return QTr(
            "Vesperon could not be kept from starting at login: its autostart entry could not be "
            "removed.");
    }
    const std::string problem = ExecPathProblem(executablePath);
    if (!problem.empty()) {
        // TRANSLATORS: %1 says why, "the program's path is not absolute".
        return QTr("Vesperon could not be set to start at login: %1.").arg(QString::fromStdString(problem));
    }
    return QTr("Vesperon could not be set to start at login: its autostart entry could not be written.");
}

}  // namespace

void MainWindow::CreateTray() {
    ui_.trayMenu = new QMenu(this);
    ui_.trayMenu->setObjectName(QStringLiteral("popSysMenu"));
    ui_.timeLeftAction = ui_.trayMenu->addAction(QString());
    ui_.timeLeftAction->setObjectName(QStringLiteral("timeLeftLine"));
    ui_.timeLeftAction->setEnabled(false);
    ui_.timeLeftAction->setVisible(false);
    // TRANSLATORS: the tray menu: bring the window back.
    ui_.restoreAction = ui_.trayMenu->addAction(QTr("Restore"), this, &MainWindow::OpenFromMenu);
    ui_.minimiseAction = ui_.trayMenu->addAction(QTr("Minimize"), this, &MainWindow::SendToTray);
    ui_.trayMenu->addSeparator();
    ui_.exitAction = ui_.trayMenu->addAction(QTr("Exit"), this, &MainWindow::ExitProgram);
    ui_.restoreAction->setObjectName(QStringLiteral("sbmenuRestore"));
    ui_.minimiseAction->setObjectName(QStringLiteral("sbmenuMinimize"));
    ui_.exitAction->setObjectName(QStringLiteral("sbmenuExit"));
    connect(ui_.trayMenu, &QMenu::aboutToShow, this, &MainWindow::UpdateTrayMenu);
    statusNotifierGrace_.setSingleShot(true);
    connect(&statusNotifierGrace_, &QTimer::timeout, this, &MainWindow::TrayHostsChanged);
    // The icon is made when a tray is there, now or when one comes: Qt settles on the kind of tray
    // once, when the first icon is made, and an icon made before any tray would never reach a
    // StatusNotifier host that comes later (a panel started after the program at login).
    trayPresent_ = true;  // so that the first answer applies the window's flags
    xembedTrayAtStart_ = ctx_.trayHosts.Current().xembedTray;
    ctx_.trayHosts.OnChanged([this] { TrayHostsChanged(); });
    TrayHostsChanged();
    // The start-at-login entry's present state, read once while the window loads.
    ctx_.autoRunner.Load();
}

void MainWindow::TrayHostsChanged() {
    const TrayHostState hosts = ctx_.trayHosts.Current();
    if (!ui_.trayIcon) {
        if (hosts.statusNotifierHost) {
            statusNotifierGrace_.stop();
            MakeTrayIcon(TrayKind::StatusNotifier);
        } else if (hosts.xembedTray && hosts.statusNotifierKnown) {
            if (!hosts.statusNotifierWatcher) {
                if (xembedTrayAtStart_ || (waitedForWatcher_ && !statusNotifierGrace_.isActive())) {
                    MakeTrayIcon(TrayKind::XEmbed);
                } else if (!waitedForWatcher_) {
                    waitedForWatcher_ = true;  // one wait only: the timeout comes back here
                    statusNotifierGrace_.start(kStatusNotifierWatcherGraceMs);
                }
            } else if (waitedForHost_ && !statusNotifierGrace_.isActive()) {
                MakeTrayIcon(TrayKind::XEmbed);
            } else if (!waitedForHost_) {
                waitedForHost_ = true;
                statusNotifierGrace_.start(kStatusNotifierHostGraceMs);
            }
        }
    }
    // Qt picks the kind by itself when the icon is made; a host that came during our wait for it
    // may have made its pick a StatusNotifier item after all.
    if (ui_.trayIcon && hosts.ownStatusNotifierItem) trayKind_ = TrayKind::StatusNotifier;
    const bool held = (trayKind_ == TrayKind::StatusNotifier && hosts.statusNotifierHost) ||
                      (trayKind_ == TrayKind::XEmbed && hosts.xembedTray);
    qCDebug(lcTray) << "hosts: known" << hosts.statusNotifierKnown << "watcher" << hosts.statusNotifierWatcher << "host"
                    << hosts.statusNotifierHost << "xembed" << hosts.xembedTray << "own item"
                    << hosts.ownStatusNotifierItem << "- icon" << (ui_.trayIcon != nullptr) << "kind"
                    << static_cast<int>(trayKind_) << "held" << held;
    SetTrayPresent(held);
    UpdateTrayMenu();  // a host that opens the menu on a click is served by its entries
}

void MainWindow::MakeTrayIcon(TrayKind kind) {
    trayKind_ = kind;
    ui_.trayIcon = new QSystemTrayIcon(pictures::AppIcon(), this);
    ui_.trayIcon->setObjectName(QStringLiteral("TrayIcon1"));
    ui_.trayIcon->setToolTip(TrayTip());
    ui_.trayIcon->setContextMenu(ui_.trayMenu);
    connect(ui_.trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { OnTrayActivated(reason); });
    ui_.trayIcon->show();
}

void MainWindow::OnTrayActivated(int reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A StatusNotifier host reports a click as one activation and never a double click: it
        // asks for the primary action, what a double click does on an XEmbed tray.
        if (trayKind_ == TrayKind::StatusNotifier) Restore();
        OnTrayClick();
        break;
    case QSystemTrayIcon::DoubleClick:
        // Qt reports the first click and then the double click; the click of the second release
        // follows it, as the classic tray did.
        Restore();
        OnTrayClick();
        break;
    case QSystemTrayIcon::Context:
        // Qt opens the menu of an XEmbed icon itself; a StatusNotifier host that does not read the
        // menu over D-Bus asks for it here.
        if (trayKind_ == TrayKind::StatusNotifier && !ui_.trayMenu->isVisible()) ui_.trayMenu->popup(QCursor::pos());
        break;
    default: break;
    }
}

QString MainWindow::TrayTip() const {
    const QString title = QStringLiteral("Vesperon 2.1");
    // During the warning a tip that grows and changes every second would lie over the desktop's
    // notification, whose Cancel is right above the tray: one short line stays by the icon.
    if (countdown_.warningShown) return title;
    if (waitingFor_) {
        return title + QLatin1Char('\n') + ui_.taskCaption->text() + QLatin1Char(' ') +
               QString::fromStdString(AfterProcessText(waitingFor_->pid, waitingFor_->processName));
    }
    if (idleTrigger_ && !countdownTimer_.isActive()) return IdleTrayTip();
    if (!countdownTimer_.isActive() || ui_.remainingLabel->text().isEmpty()) return title;
    return title + QLatin1Char('\n') + ui_.taskCaption->text() + QLatin1Char(' ') + ui_.remainingLabel->text();
}

void MainWindow::SetTrayPresent(bool present) {
    if (present == trayPresent_) return;
    trayPresent_ = present;
    const bool shown = isVisible();
    // Sent away counts as minimised: a compositor that cannot minimise (sway) leaves it shown.
    const bool minimized = (windowState() & Qt::WindowMinimized) || sentAway_;
    qCDebug(lcTray) << "tray present" << present << "- window shown" << shown << "state" << windowState() << "sent away"
                    << sentAway_;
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

void MainWindow::SendToTray() {
    qCDebug(lcTray) << "sent away; tray present" << trayPresent_ << "state" << windowState();
    if (trayPresent_) {
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    } else if (!isVisible()) {
        ShowMinimised(this);  // a task-bar button, since there is no tray icon to come back by
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
    sentAway_ = true;  // last: showing it minimised passes through the normal state
    awayWithoutWindowManager_ = !trayPresent_ && !ctx_.trayHosts.WindowManagerRunning();
}

void MainWindow::OnTrayClick() {
    if (!isVisible() || !StateNormal(this)) return;
    if (NoDialogOpen()) {
        Foreground(this);
        return;
    }
    const Windows& w = ctx_.windows;
    // A window opened from another comes before the one that opened it.
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{w.readMe.Made(), w.shortcuts.Made(), w.about.Made(), w.options.Made()}) {
        if (dialog && dialog->isVisible()) {
            Foreground(dialog);
            return;
        }
    }
    if (ScheduleDialog* schedule = w.schedule.Made(); schedule && schedule->isVisible()) {
        Foreground(schedule);
        // Its message box, while one is open, ends up in front.
        for (QDialog* box : schedule->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (box->isVisible()) Foreground(box);
        }
    }
}

void MainWindow::Restore() {
    sentAway_ = false;
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) return;
    ShowUnminimised();
    Foreground(this);
}

void MainWindow::ShowUnminimised() {
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) return;
    // Normal before showing, so the window maps open rather than iconic first. A window minimised
    // while shown is shown anew: no Wayland compositor un-minimises a window on request, and
    // GNOME's keeps a minimised X11 window mapped, so that mapping it again changes nothing.
    if (isVisible()) hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void MainWindow::KeepAbove(bool above) {
    if (keptAbove_ == above) return;
    keptAbove_ = above;
    // The window's own flags, changed without re-creating it (the widget's setter would hide it).
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, above));
    if (QWindow* window = windowHandle()) window->setFlags(windowFlags());
}

void MainWindow::UpdateTrayMenu() {
    const bool minimized = windowState() & Qt::WindowMinimized;
    // Where a click opens this menu its first entry does what a click does elsewhere: open the
    // window, or bring it (or its dialog) forward.
    const bool servesClick = MenuServesClick();
    ui_.restoreAction->setText(servesClick ? QTr("Open Vesperon") : QTr("Restore"));
    ui_.restoreAction->setEnabled(servesClick || !isVisible() || minimized);
    ui_.minimiseAction->setEnabled(isVisible() && StateNormal(this) && NoDialogOpen());
    UpdateTimeLeftLine();
}

bool MainWindow::MenuServesClick() const {
    return trayKind_ == TrayKind::StatusNotifier && ctx_.trayHosts.Current().menuOnClick;
}

void MainWindow::UpdateTimeLeftLine() {
    QString line;
    if (MenuServesClick()) {
        if (waitingFor_) {
            line = QString::fromStdString(
                MenuWaitLine(ctx_.task.action, AfterProcessText(waitingFor_->pid, waitingFor_->processName)));
        } else if (countdownTimer_.isActive()) {
            line = QString::fromStdString(
                MenuTimeLeft(ctx_.task.action, RemainingSeconds(ctx_.task.DueMoment(), ctx_.clock.Now())));
        }
    }
    ui_.timeLeftAction->setText(line);
    ui_.timeLeftAction->setVisible(!line.isEmpty());
}

void MainWindow::BringBack() {
    Restore();
    OnTrayClick();
}

void MainWindow::OpenFromMenu() {
    Restore();
    if (MenuServesClick()) OnTrayClick();
}

void MainWindow::OpenOptions() {
    ctx_.cues.Play(Cue::Open);
    OptionsDialog* dialog = ctx_.windows.options.Get();
    if (!dialog || dialog->exec() != kModalOk) return;
    AppOptions& options = ctx_.options;
    options = dialog->values();
    const bool stored = StoreOptions(options, ctx_.settings, ctx_.autostart, ctx_.autoRunner);
    // The entry's own switch says nothing; a start at login that silently does not happen would.
    const bool inForce = ctx_.autostart.UserEntryExists() || ctx_.autostart.MachineEntryExists();
    if (inForce != options.autoLoad) {
        ShowMessage(this, QMessageBox::Warning, AutostartProblemText(options.autoLoad, ctx_.executablePath));
    }
    if (!stored) ReportNotSaved(this, Unsaved::Options, ctx_.settings);
}

}  // namespace vesperon::ui
