// Vesperon: shuts the computer down, restarts it or logs off at a chosen moment.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include "app/ControlService.h"
#include "app/QuitOnSignal.h"
#include "app/RemoteCommand.h"
#include "app/SingleInstanceLock.h"
#include "app/StartupProfile.h"
#include "engine/CommandLine.h"
#include "engine/Translate.h"
#include "platform/linux/AutostartFile.h"
#include "platform/linux/BusProbe.h"
#include "platform/linux/DesktopDisplay.h"
#include "platform/linux/DesktopNotifier.h"
#include "platform/linux/IdleDesktop.h"
#include "platform/linux/LauncherFile.h"
#include "platform/linux/LogindPowerService.h"
#include "platform/linux/ProcessMemory.h"
#include "platform/linux/ProcessWatch.h"
#include "platform/linux/SettingsFile.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemLocale.h"
#include "platform/linux/TrayHostWatch.h"
#include "sound/CanberraPlayer.h"
#include "ui/EmbeddedFiles.h"
#include "ui/HelpFile.h"
#include "ui/MainWindow.h"
#include "ui/widgets/Translate.h"

namespace {

void ShowAlreadyRunning(const char* argv0) {
    // Captioned with the program's file name: the title is not set yet at this point.
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QString::fromLocal8Bit(argv0)).fileName(),
                    vesperon::ui::QTr("Vesperon is already running."), QMessageBox::Ok);
    box.exec();
}

// The session bus as libdbus (and so Qt) will use it. From cron or a plain ssh command no variable
// names it: the bus systemd keeps in the user's runtime folder is the session's, where the running
// instance answers. Qt makes its first session-bus call on this thread while the first window is
// built, and libdbus waits without limit for a bus that accepts the connection and never answers:
// the program would never show. Such a bus is treated as no bus at all (no tray or notifications
// through D-Bus).
void SetUpSessionBus() {
    const std::string address = vesperon::SessionBusAddress();
    if (address.empty()) return;
    if (vesperon::ProbeBus(address, 1000) == vesperon::BusState::Silent) {
        std::fprintf(
            stderr, "vesperon: %s\n",
            vesperon::Fill(vesperon::Tr("the session bus at %1 does not answer; going on without it"), {address})
                .c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 0);
}

// A command when no instance runs: what to print and the exit code, or nothing when this process
// is to become the instance with the command's task.
std::optional<int> WithoutInstance(const vesperon::Command& command) {
    switch (command.kind) {
    case vesperon::CommandKind::Status: {
        const vesperon::CommandOutput output =
            vesperon::StatusReport(std::nullopt, command.json, vesperon::SystemClock().Now(), vesperon::LocaleInfo{});
        std::fputs(output.text.c_str(), stdout);
        return output.exitCode;
    }
    case vesperon::CommandKind::Cancel:
        std::fprintf(stderr, "%s\n", vesperon::Tr("Vesperon is not running: no task is counting down.").c_str());
        return vesperon::kExitNoInstance;
    default: return std::nullopt;
    }
}

// A task the command asks for, checked as the schedule dialog checks it, before any window exists.
struct PendingTask {
    std::optional<vesperon::PlannedSchedule> schedule;
    std::optional<vesperon::AfterProcessTask> afterProcess;
    std::optional<vesperon::IdleTask> idle;  // its source is looked for once the windows exist
};
std::variant<PendingTask, vesperon::CommandRefusal> PlanCommand(const vesperon::Command& command,
                                                                const vesperon::LocaleInfo& locale,
                                                                const vesperon::ProcessMonitor& processes) {
    PendingTask pending;
    if (command.kind == vesperon::CommandKind::Schedule) {
        auto plan = vesperon::PlanSchedule(command.schedule, vesperon::SystemClock().Now(), locale);
        if (auto* refusal = std::get_if<vesperon::CommandRefusal>(&plan)) return *refusal;
        pending.schedule = std::get<vesperon::PlannedSchedule>(plan);
    } else if (command.kind == vesperon::CommandKind::AfterProcess) {
        auto plan = vesperon::PlanAfterProcess(
            command.afterProcess, [&processes](std::int64_t pid) { return processes.Find(pid); }, getpid());
        if (auto* refusal = std::get_if<vesperon::CommandRefusal>(&plan)) return *refusal;
        pending.afterProcess = std::get<vesperon::AfterProcessTask>(plan);
    } else if (command.kind == vesperon::CommandKind::WhenIdle) {
        auto plan = vesperon::PlanIdleTask(command.idle);
        if (auto* refusal = std::get_if<vesperon::CommandRefusal>(&plan)) return *refusal;
        pending.idle = std::get<vesperon::IdleTask>(plan);
    }
    return pending;
}

void NotSaved() {
    std::fprintf(stderr, "vesperon: %s\n", vesperon::Tr("the task could not be saved in the settings").c_str());
}

// Texts in the user's language: the locale as the environment sets it (QApplication would set it
// too, but the command line answers before one exists), the catalogue beside the program or in the
// build tree.
void SetUpLanguage(const char* argv0) {
    std::setlocale(LC_ALL, "");
    std::string folder;
    if (char* path = realpath("/proc/self/exe", nullptr)) {
        folder = path;
        std::free(path);
    } else if (argv0) {
        folder = argv0;
    }
    folder = folder.substr(0, folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
    vesperon::BindCatalogue(folder.empty() ? std::string(".") : folder);
}

}  // namespace

int main(int argc, char* argv[]) {
    vesperon::ShareOneHeap();
    vesperon::StartupMark("main");
    SetUpLanguage(argc > 0 ? argv[0] : nullptr);
    SetUpSessionBus();
    vesperon::StartupMark("session bus probed");
    const vesperon::LocaleInfo locale = vesperon::LocaleFromSystem();
    const auto parsed =
        vesperon::ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), locale);
    if (const auto* refusal = std::get_if<vesperon::CommandRefusal>(&parsed)) {
        std::fprintf(stderr, "vesperon: %s\n", refusal->message.c_str());
        return refusal->exitCode;
    }
    const vesperon::Command& command = std::get<vesperon::Command>(parsed);
    if (command.kind == vesperon::CommandKind::Help) {
        std::fputs(vesperon::HelpText(locale).c_str(), stdout);
        return vesperon::kExitDone;
    }
    if (command.kind == vesperon::CommandKind::Version) {
        std::fputs("vesperon 2.1\n", stdout);
        return vesperon::kExitDone;
    }

    const vesperon::SingleInstanceLock single;
    vesperon::ProcessWatch processes;
    PendingTask pending;
    if (command.kind != vesperon::CommandKind::None) {
        if (!single.IsFirstInstance()) {
            // The running instance takes the command; this process needs no display for that.
            QCoreApplication app(argc, argv);
            return vesperon::RunRemoteCommand(command, vesperon::SystemClock(), locale);
        }
        if (const std::optional<int> code = WithoutInstance(command)) return *code;
        auto planned = PlanCommand(command, locale, processes);
        if (const auto* refusal = std::get_if<vesperon::CommandRefusal>(&planned)) {
            std::fprintf(stderr, "vesperon: %s\n", refusal->message.c_str());
            return refusal->exitCode;  // nothing stored, no window
        }
        // This process would become the instance, and a task it cannot show could not be cancelled.
        if (!vesperon::DisplayAvailable()) {
            std::fprintf(
                stderr, "vesperon: %s\n",
                vesperon::Tr("no desktop session to show Vesperon in: start Vesperon in your session first").c_str());
            return vesperon::kExitRefused;
        }
        pending = std::get<PendingTask>(planned);
    }

    // Our windows are small; painting them through X shared memory gains nothing, and Qt then
    // waits for the X server before every repaint: with the tray icon changing every second
    // during a countdown, that is a second wake-up of the GUI thread each second.
    // Read once, when the display connection opens; what we start later keeps its own default.
    const bool ownShmChoice = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (ownShmChoice) qputenv("QT_XCB_NO_MITSHM", "1");
    vesperon::StartupMark("command line read, instance lock taken");
    QApplication app(argc, argv);
    vesperon::StartupMark("QApplication (display connection, platform plugin)");
    if (ownShmChoice) qunsetenv("QT_XCB_NO_MITSHM");
    // Qt's own words (a text box's context menu) in the user's language, when the system has Qt's
    // catalogues (qt6-translations-l10n); QLocale's languages follow LANGUAGE as gettext does.
    QTranslator qtWords;
    if (qtWords.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtWords);
    }
    if (!single.IsFirstInstance()) {
        // Started again (a launcher, the menu entry): the running window comes forward; the box
        // is for an instance that cannot be reached.
        if (!vesperon::AskToShowWindow()) ShowAlreadyRunning(argc > 0 ? argv[0] : "vesperon");
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("vesperon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vesperon 2.1"));
    QApplication::setQuitOnLastWindowClosed(false);  // the program lives in the tray

    // Caught from here on; acted on once the event loop runs, when the main window exists.
    vesperon::ui::MainWindow* mainWindow = nullptr;
    const vesperon::QuitOnSignal quitOnSignal([&mainWindow] {
        if (mainWindow)
            mainWindow->ExitProgram();
        else
            QCoreApplication::exit(0);
    });

    const std::string executable = QCoreApplication::applicationFilePath().toStdString();
    vesperon::SystemClock clock;
    vesperon::StartupMark("application set up");
    vesperon::SettingsFile settings;
    vesperon::AutostartFile autostart(executable);
    vesperon::LogindPowerService power;
    vesperon::CanberraPlayer sound;
    vesperon::StartupMark("settings, autostart, logind, sound player");
    vesperon::TrayHostWatch trayHosts;
    vesperon::StartupMark("tray-host watch");
    vesperon::DesktopNotifier notifier;
    vesperon::StartupMark("notification client");
    vesperon::LauncherFiles launchers;
    vesperon::LinuxIdleDesktop idle(clock);
    vesperon::StartupMark("launchers, idle sources");
    const vesperon::ui::EmbeddedFiles embedded;
    vesperon::StartupMark("embedded files written out");

    vesperon::ui::AppContext ctx(
        {clock, settings, autostart, power, sound, trayHosts, notifier, launchers, processes, idle}, locale,
        embedded.Names(), executable, vesperon::ui::FindHelpFile());
    ctx.returnFreedMemory = vesperon::ReturnFreedMemory;

    vesperon::StartupMark("context");
    vesperon::ui::MainWindow main(ctx);
    vesperon::StartupMark("main window (pictures, fonts, tray icon shown)");
    main.MakeWindowsOnDemand();
    mainWindow = &main;

    // Scripts and a second "vesperon --..." reach this instance on the session bus. Nothing at start
    // waits for that: the name is taken once the event loop runs, and a command sent before then
    // waits for it (RemoteCommand.cpp), kept from starting a second program by the instance lock.
    QObject control;
    vesperon::ControlService service(&control, main, clock, ctx.locale, processes);
    QTimer::singleShot(0, &control, [&service, commanded = command.kind != vesperon::CommandKind::None] {
        const bool registered = service.Register();
        vesperon::StartupMark("control interface on the bus");
        if (!registered && commanded) {
            std::fprintf(stderr, "vesperon: %s\n",
                         vesperon::Tr("no session bus: later commands cannot reach this instance").c_str());
        }
    });
    // The command's task, set as the schedule dialog's ok sets one.
    if (pending.schedule) {
        const vesperon::ui::MainWindow::Adopted adopted = main.ScheduleTask(*pending.schedule);
        std::printf("%s\n", adopted.dueText.c_str());
        if (!adopted.stored) NotSaved();
        std::fflush(stdout);
    } else if (pending.afterProcess) {
        main.ScheduleAfterProcess(*pending.afterProcess);
        std::printf("%s\n",
                    vesperon::AfterProcessText(pending.afterProcess->pid, pending.afterProcess->processName).c_str());
        std::fflush(stdout);
    } else if (pending.idle) {
        const vesperon::ui::MainWindow::IdleAdopted adopted = main.ScheduleWhenIdle(*pending.idle);
        if (adopted.refusal) {
            std::fprintf(stderr, "vesperon: %s\n", adopted.refusal->c_str());
            return vesperon::kExitRefused;
        }
        std::printf("%s\n", vesperon::IdleRuleText(pending.idle->rule).c_str());
        if (!adopted.stored) NotSaved();
        std::fflush(stdout);
    }

    QApplication::exec();
    return 0;
}
