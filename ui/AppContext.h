#pragma once

#include <string>

#include "engine/Autostart.h"
#include "engine/Clock.h"
#include "engine/LocaleInfo.h"
#include "engine/Notifier.h"
#include "engine/Settings.h"
#include "engine/Task.h"
#include "engine/TrayHosts.h"

namespace vesperon {
class PowerService;
class SoundPlayer;
}

namespace vesperon::ui {

class TfrmMain;
class TfrmOptions;
class TfrmSched;
class TfrmSplash;
class TfrmAbout;
class TfrmReadMe;
class TfrmShortcuts;

// The files the program carries inside itself and writes to its private temporary folder.
struct EmbeddedFileNames {
    std::string openCue;       // FileSource1
    std::string taskStartCue;  // FileSource2
    std::string clickCue;      // FileSource3
    std::string readMe;        // FileSource4
};

// The one reference to each window, set as they are created, in this order.
struct Windows {
    TfrmMain* frmMain = nullptr;
    TfrmOptions* frmOptions = nullptr;
    TfrmSched* frmSched = nullptr;
    TfrmSplash* frmSplash = nullptr;
    TfrmAbout* frmAbout = nullptr;
    TfrmReadMe* frmReadMe = nullptr;
    TfrmShortcuts* frmShortcuts = nullptr;
};

// Program-wide state and the services the windows reach the system through. The real program
// fills it with the Linux services; tests fill it with fakes.
struct AppContext {
    AppContext(Clock& clock, LocaleInfo locale, KeyValueStore& settings, AutostartStore& autostart, PowerService& power,
               SoundPlayer& sound, TrayHosts& trayHosts, Notifier& notifier, EmbeddedFileNames files,
               std::string executablePath, std::string helpFilePath)
        : clock(clock), locale(std::move(locale)), settings(settings), autostart(autostart), power(power),
          sound(sound), trayHosts(trayHosts), notifier(notifier), files(std::move(files)),
          executablePath(std::move(executablePath)), helpFilePath(std::move(helpFilePath)) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Clock& clock;
    LocaleInfo locale;
    KeyValueStore& settings;
    AutostartStore& autostart;
    PowerService& power;
    SoundPlayer& sound;
    TrayHosts& trayHosts;  // which trays the desktop offers
    Notifier& notifier;    // the desktop's notifications
    EmbeddedFileNames files;
    std::string executablePath;  // the running program, for launchers and autostart
    std::string helpFilePath;    // the help page beside the program ("" when not found)

    AutoRunner autoRunner{autostart};
    vesperon::TaskState TaskState;
    vesperon::AppOptions AppOptions;
    Windows windows;
};

}  // namespace vesperon::ui
