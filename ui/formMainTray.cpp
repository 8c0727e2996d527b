#include "ui/formMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include "engine/Settings.h"
#include "ui/MessageBox.h"
#include "ui/NotSaved.h"
#include "ui/formAbout.h"
#include "ui/formOptions.h"
#include "ui/formReadme.h"
#include "ui/formSched.h"
#include "ui/formShortcuts.h"

// Tray presence, the visibility of the main window, and the Options command.
namespace vesperon::ui {
namespace {

// A tray can come and go while we run (a panel started late, a desktop without one). The
// StatusNotifier watcher on the session bus announces itself; an XEmbed tray does not tell us,
// so a slow probe runs, only while no tray exists.
constexpr int kTrayProbeMs = 10'000;

class TrayWatch final : public QObject {
    Q_OBJECT
public:
    explicit TrayWatch(TfrmMain* main) : QObject(main), main_(main) {
        setObjectName(QStringLiteral("TrayWatch"));
        probe_.setObjectName(QStringLiteral("tmrTrayProbe"));
        probe_.setInterval(kTrayProbeMs);
        connect(&probe_, &QTimer::timeout, this, &TrayWatch::Changed);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                                    QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayWatch::Changed);
            bus.connect(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                        QStringLiteral("org.kde.StatusNotifierWatcher"),
                        QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(Changed()));
        }
    }

    void Probe(bool on) {
        if (on && !probe_.isActive()) probe_.start();
        if (!on) probe_.stop();
    }
    bool Probing() const { return probe_.isActive(); }

public slots:
    void Changed() { main_->CheckTrayPresence(); }

private:
    TfrmMain* main_;
    QTimer probe_{this};  // a child, so tests can see whether it runs
};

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

void TfrmMain::CreateTray() {
    TrayIcon1 = new QSystemTrayIcon(appIcon, this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Vesperon 2.1"));
    popSysMenu = new QMenu(this);
    popSysMenu->setObjectName(QStringLiteral("popSysMenu"));
    sbmenuRestore = popSysMenu->addAction(QStringLiteral("Restore"), this, &TfrmMain::sbmenuRestoreClick);
    sbmenuMinimize = popSysMenu->addAction(QStringLiteral("Minimize"), this, &TfrmMain::sbmenuMinimizeClick);
    popSysMenu->addSeparator();
    sbmenuExit = popSysMenu->addAction(QStringLiteral("Exit"), this, &TfrmMain::sbmenuExitClick);
    connect(popSysMenu, &QMenu::aboutToShow, this, &TfrmMain::popSysMenuPopup);
    TrayIcon1->setContextMenu(popSysMenu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: {
            // Hosts that speak StatusNotifierItem report every click and never a double click:
            // two clicks within the double-click time are taken as one.
            const std::int64_t now = ctx_.clock.MonotonicMs();
            if (lastTrayTriggerMs_ >= 0 && now - lastTrayTriggerMs_ <= QApplication::doubleClickInterval()) {
                lastTrayTriggerMs_ = -1;
                TrayIcon1DblClick();
            } else {
                lastTrayTriggerMs_ = now;
            }
            TrayIcon1Click();
            break;
        }
        case QSystemTrayIcon::DoubleClick:
            // Qt reports the first click and then the double click; the click of the second
            // release follows it, as the classic tray did.
            lastTrayTriggerMs_ = -1;
            TrayIcon1DblClick();
            TrayIcon1Click();
            break;
        default:
            break;
        }
    });
    TrayIcon1->show();
    new TrayWatch(this);
    trayPresent_ = !QSystemTrayIcon::isSystemTrayAvailable();  // so that the next call applies the flags
    SetTrayPresent(!trayPresent_);
    // The start-at-login entry's present state, read once while the window loads.
    ctx_.autoRunner.Load();
}

void TfrmMain::CheckTrayPresence() { SetTrayPresent(QSystemTrayIcon::isSystemTrayAvailable()); }

void TfrmMain::SetTrayPresent(bool present) {
    if (auto* watch = findChild<TrayWatch*>(QStringLiteral("TrayWatch"), Qt::FindDirectChildrenOnly)) {
        watch->Probe(!present);
    }
    if (present == trayPresent_) return;
    trayPresent_ = present;
    const bool shown = isVisible();
    const bool minimized = windowState() & Qt::WindowMinimized;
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

void TfrmMain::sbtnMinimizeClick() {
    if (trayPresent_) {
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    } else if (!isVisible()) {
        ShowMinimised(this);  // a task-bar button, since there is no tray icon to come back by
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
}

void TfrmMain::TrayIcon1Click() {
    if (!isVisible() || !StateNormal(this)) return;
    if (NoDialogOpen()) {
        Foreground(this);
        return;
    }
    const Windows& w = ctx_.windows;
    // A window opened from another comes before the one that opened it.
    for (QWidget* dialog : std::initializer_list<QWidget*>{w.frmReadMe, w.frmShortcuts, w.frmAbout, w.frmOptions}) {
        if (dialog && dialog->isVisible()) {
            Foreground(dialog);
            return;
        }
    }
    if (w.frmSched && w.frmSched->isVisible()) {
        Foreground(w.frmSched);
        // Its message box, while one is open, ends up in front.
        for (QDialog* box : w.frmSched->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (box->isVisible()) Foreground(box);
        }
    }
}

void TfrmMain::TrayIcon1DblClick() {
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) return;
    // Normal before showing, so the window maps open rather than iconic first.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible()) show();
    Foreground(this);
}

void TfrmMain::popSysMenuPopup() {
    const bool minimized = windowState() & Qt::WindowMinimized;
    sbmenuRestore->setEnabled(!isVisible() || minimized);
    sbmenuMinimize->setEnabled(isVisible() && StateNormal(this) && NoDialogOpen());
}

void TfrmMain::sbmenuRestoreClick() { TrayIcon1DblClick(); }

void TfrmMain::sbmenuMinimizeClick() { sbtnMinimizeClick(); }

void TfrmMain::sbmenuExitClick() { sbtnExitClick(); }

void TfrmMain::imgMenu2Click() {
    PlayWavFile(ctx_.files.openCue);
    TfrmOptions* options = ctx_.windows.frmOptions;
    if (!options || options->exec() != kModalOk) return;
    AppOptions& o = ctx_.AppOptions;
    o.Sounds = options->chkSounds->isChecked();
    o.Warning = options->chkWarning->isChecked();
    o.AutoLoad = options->chkAutorun->isChecked();
    EnsureRunKey(ctx_.autostart);
    ctx_.autoRunner.SetAutoRun(false);
    ctx_.autoRunner.SetAutoRun(o.AutoLoad);
    bool stored = WriteSetting(ctx_.settings, setting::opt_sounds, FlagText(o.Sounds));
    stored = WriteSetting(ctx_.settings, setting::opt_warn, FlagText(o.Warning)) && stored;
    stored = WriteSetting(ctx_.settings, setting::opt_autoload, FlagText(o.AutoLoad)) && stored;
    // The entry's own switch says nothing; a start at login that silently does not happen would.
    const bool inForce = ctx_.autostart.UserEntryExists() || ctx_.autostart.MachineEntryExists();
    if (inForce != o.AutoLoad) {
        ShowMessage(this, QMessageBox::Warning,
                    o.AutoLoad ? QStringLiteral("Vesperon could not be set to start at login: its autostart "
                                                "entry could not be written.")
                               : QStringLiteral("Vesperon could not be kept from starting at login: its "
                                                "autostart entry could not be removed."));
    }
    if (!stored) ReportNotSaved(this, Unsaved::Options, ctx_.settings);
}

}  // namespace vesperon::ui

#include "formMainTray.moc"
