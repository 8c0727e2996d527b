#pragma once

// Builds the program's windows on fakes, for window tests.

#include <memory>

#include "engine/Translate.h"
#include "fakes/Fakes.h"
#include "platform/linux/LauncherFile.h"
#include "ui/AboutWindow.h"
#include "ui/AppContext.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SplashWindow.h"

namespace vesperon::testing {

inline ui::EmbeddedFileNames FakeFileNames() {
    return {"/cues/open.wav", "/cues/taskstart.wav", "/cues/click.wav", "/readme/ReadMe.txt"};
}

// Everything a window test needs: the fakes, the context and the seven windows, created in the
// program's order. Set the fakes (clock, stored values) before calling Create().
struct TestApp {
    FakeClock clock;
    MemoryStore settings;
    FakeAutostart autostart;
    FakePower power;
    RecordingPlayer sound;
    FakeTrayHosts trayHosts;
    RecordingNotifier notifier;
    LauncherFiles launchers;  // the real ones: tests run in a temporary home
    FakeProcesses processes;
    FakeIdleDesktop idle;
    std::unique_ptr<ui::AppContext> ctx;
    std::unique_ptr<ui::MainWindow> main;
    std::unique_ptr<ui::OptionsDialog> options;
    std::unique_ptr<ui::ScheduleDialog> schedule;
    std::unique_ptr<ui::SplashWindow> splash;
    std::unique_ptr<ui::AboutWindow> about;
    std::unique_ptr<ui::ReadMeWindow> readMe;
    std::unique_ptr<ui::ShortcutsDialog> shortcuts;

    TestApp() {
        // The build tree's catalogues, as the program finds them beside itself.
        BindCatalogue(VESPERON_BUILD_DIR);
        clock.Set(2026, 12, 16, 14, 5, 33, 250);
    }

    void Create(LocaleInfo locale = LocaleInfo::English(), ui::EmbeddedFileNames files = FakeFileNames()) {
        ctx = std::make_unique<ui::AppContext>(
            ui::Services{clock, settings, autostart, power, sound, trayHosts, notifier, launchers, processes, idle},
            std::move(locale), std::move(files), "/opt/vesperon/bin/vesperon", "");
        // The offscreen platform has no tray; the windows are tested as on a desktop with one (the
        // fake's XEmbed tray, unless the test sets trayHosts first).
        main = std::make_unique<ui::MainWindow>(*ctx);
        options = std::make_unique<ui::OptionsDialog>(*ctx, main.get());
        schedule = std::make_unique<ui::ScheduleDialog>(*ctx, main.get());
        splash = std::make_unique<ui::SplashWindow>(*ctx);
        about = std::make_unique<ui::AboutWindow>(*ctx, main.get());
        readMe = std::make_unique<ui::ReadMeWindow>(*ctx, about.get());
        shortcuts = std::make_unique<ui::ShortcutsDialog>(*ctx, options.get());
        main->WatchDialogs();
    }

    ~TestApp() {
        // Dialogs are children of the main window: release them before it goes.
        shortcuts.reset();
        readMe.reset();
        about.reset();
        splash.reset();
        schedule.reset();
        options.reset();
        main.reset();
    }
};

}  // namespace vesperon::testing
