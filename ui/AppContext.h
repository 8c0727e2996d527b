#pragma once

#include <functional>
#include <string>

#include "engine/Autostart.h"
#include "engine/Clock.h"
#include "engine/IdleSource.h"
#include "engine/Launchers.h"
#include "engine/LocaleInfo.h"
#include "engine/Notifier.h"
#include "engine/ProcessMonitor.h"
#include "engine/Settings.h"
#include "engine/Task.h"
#include "engine/TrayHosts.h"
#include "ui/Cues.h"
#include "ui/WindowSlot.h"

namespace vesperon {
class PowerService;
class SoundPlayer;
}  // namespace vesperon

namespace vesperon::ui {

class MainWindow;
class OptionsDialog;
class ScheduleDialog;
class SplashWindow;
class AboutWindow;
class ReadMeWindow;
class ShortcutsDialog;

// The files the program carries inside itself and writes to its private temporary folder.
struct EmbeddedFileNames {
    std::string openCue;       // FileSource1
    std::string taskStartCue;  // FileSource2
    std::string clickCue;      // FileSource3
    std::string readMe;        // FileSource4
};

// The one reference to each window. The main window is made at start; every other one the first
// time it is needed (MakeWindowsOnDemand), the splash when it shows.
struct Windows {
    MainWindow* main = nullptr;
    Lazy<OptionsDialog> options;
    Lazy<ScheduleDialog> schedule;
    Lazy<SplashWindow> splash;
    Lazy<AboutWindow> about;
    Lazy<ReadMeWindow> readMe;
    Lazy<ShortcutsDialog> shortcuts;
};

// Program-wide state and the services the windows reach the system through. The real program
// fills it with the Linux services; tests fill it with fakes.
// The system services the windows use; the real program fills them with the Linux ones, tests with
// fakes.
struct Services {
    Clock& clock;
    KeyValueStore& settings;
    AutostartStore& autostart;
    PowerService& power;
    SoundPlayer& sound;
    TrayHosts& trayHosts;        // which trays the desktop offers
    Notifier& notifier;          // the desktop's notifications
    LauncherService& launchers;  // shortcuts in the shell folders
    ProcessMonitor& processes;   // other processes: a task may wait for one to end
    IdleDesktop& idle;           // how long the computer has been left alone, and who keeps it awake
};

// Program-wide state and the services the windows reach the system through.
struct AppContext {
    AppContext(const Services& services, LocaleInfo userLocale, EmbeddedFileNames fileNames, std::string programPath,
               std::string helpPage)
        : clock(services.clock),
          settings(services.settings),
          autostart(services.autostart),
          power(services.power),
          sound(services.sound),
          trayHosts(services.trayHosts),
          notifier(services.notifier),
          launchers(services.launchers),
          processes(services.processes),
          idle(services.idle),
          locale(std::move(userLocale)),
          files(std::move(fileNames)),
          executablePath(std::move(programPath)),
          helpFilePath(std::move(helpPage)) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Clock& clock;
    KeyValueStore& settings;
    AutostartStore& autostart;
    PowerService& power;
    SoundPlayer& sound;
    TrayHosts& trayHosts;
    Notifier& notifier;
    LauncherService& launchers;
    ProcessMonitor& processes;
    IdleDesktop& idle;
    LocaleInfo locale;
    EmbeddedFileNames files;
    std::string executablePath;               // the running program, for launchers and autostart
    std::string helpFilePath;                 // the help page beside the program ("" when not found)
    std::function<void()> returnFreedMemory;  // gives the heap's free pages back to the system

    AutoRunner autoRunner{autostart};
    TaskState task;  // the one current task
    AppOptions options;
    Cues cues{sound, files, options};
    Windows windows;
};

}  // namespace vesperon::ui
