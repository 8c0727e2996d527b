// Vesperon: shuts the computer down, restarts it or logs off at a chosen moment.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "app/QuitOnSignal.h"
#include "app/SingleInstanceLock.h"
#include "platform/linux/BusProbe.h"
#include "platform/linux/AutostartFile.h"
#include "platform/linux/DesktopNotifier.h"
#include "platform/linux/LauncherFile.h"
#include "platform/linux/LogindPowerService.h"
#include "platform/linux/ProcessMemory.h"
#include "platform/linux/SettingsFile.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemLocale.h"
#include "platform/linux/TrayHostWatch.h"
#include "sound/CanberraPlayer.h"
#include "ui/EmbeddedFiles.h"
#include "ui/HelpFile.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SplashWindow.h"

namespace {

void ShowAlreadyRunning(const char* argv0) {
    // Captioned with the program's file name: the title is not set yet at this point.
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QString::fromLocal8Bit(argv0)).fileName(),
                    QStringLiteral("Vesperon is already running."), QMessageBox::Ok);
    box.exec();
}

// Qt makes its first session-bus call on this thread while the first window is built, and libdbus
// waits without limit for a bus that accepts the connection and never answers: the program would
// never show. Such a bus is treated as no bus at all (no tray or notifications through D-Bus).
void SetAsideSilentSessionBus() {
    const std::string address = vesperon::SessionBusAddress();
    if (address.empty() || vesperon::ProbeBus(address, 1000) != vesperon::BusState::Silent) return;
    std::fprintf(stderr, "vesperon: the session bus at %s does not answer; going on without it\n", address.c_str());
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    SetAsideSilentSessionBus();
    // Our windows are small; painting them through X shared memory gains nothing, and Qt then
    // waits for the X server before every repaint: with the tray icon changing every second
    // during a countdown, that is a second wake-up of the GUI thread each second.
    // Read once, when the display connection opens; what we start later keeps its own default.
    const bool ownShmChoice = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (ownShmChoice) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (ownShmChoice) qunsetenv("QT_XCB_NO_MITSHM");
    const vesperon::SingleInstanceLock single;
    if (!single.IsFirstInstance()) {
        ShowAlreadyRunning(argc > 0 ? argv[0] : "vesperon");
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("vesperon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vesperon 2.1"));
    QApplication::setQuitOnLastWindowClosed(false);  // the program lives in the tray

    // Caught from here on; acted on once the event loop runs, when the main window exists.
    vesperon::ui::MainWindow* mainWindow = nullptr;
    const vesperon::QuitOnSignal quitOnSignal([&mainWindow] {
        if (mainWindow) mainWindow->ExitProgram(); else QCoreApplication::exit(0);
    });

    const std::string executable = QCoreApplication::applicationFilePath().toStdString();
    vesperon::SystemClock clock;
    vesperon::SettingsFile settings;
    vesperon::AutostartFile autostart(executable);
    vesperon::LogindPowerService power;
    vesperon::CanberraPlayer sound;
    vesperon::TrayHostWatch trayHosts;
    vesperon::DesktopNotifier notifier;
    vesperon::LauncherFiles launchers;
    const vesperon::ui::EmbeddedFiles embedded;

    vesperon::ui::AppContext ctx(clock, vesperon::LocaleFromSystem(), settings, autostart, power, sound, trayHosts,
                                 notifier, launchers, embedded.Names(), executable, vesperon::ui::FindHelpFile());
    ctx.returnFreedMemory = vesperon::ReturnFreedMemory;

    // Created once, in this order: the others read the main window while they are made.
    vesperon::ui::MainWindow main(ctx);
    vesperon::ui::OptionsDialog options(ctx, main);
    vesperon::ui::ScheduleDialog schedule(ctx, main);
    vesperon::ui::SplashWindow splash(ctx);
    vesperon::ui::AboutWindow about(ctx, main);
    vesperon::ui::ReadMeWindow readMe(ctx, main);
    vesperon::ui::ShortcutsDialog shortcuts(ctx, main);
    main.WatchDialogs();
    mainWindow = &main;

    QApplication::exec();
    return 0;
}
