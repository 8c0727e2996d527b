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

// A window of the test's program, made the first time the test reaches for it, as the program makes
// it the first time the user opens it (through the same maker).
template <class Window>
class WindowHandle {
public:
    void Attach(ui::Lazy<Window>& slot) { slot_ = &slot; }
    Window* get() const { return slot_ ? slot_->Get() : nullptr; }
    Window* operator->() const { return get(); }

private:
    ui::Lazy<Window>* slot_ = nullptr;
};

// Everything a window test needs: the fakes, the context, the main window and the others (made on
// first use). Set the fakes (clock, stored values) before calling Create().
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
    WindowHandle<ui::OptionsDialog> options;
    WindowHandle<ui::ScheduleDialog> schedule;
    WindowHandle<ui::SplashWindow> splash;
    WindowHandle<ui::AboutWindow> about;
    WindowHandle<ui::ReadMeWindow> readMe;
    WindowHandle<ui::ShortcutsDialog> shortcuts;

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
        main->MakeWindowsOnDemand();
        ui::Windows& w = ctx->windows;
        options.Attach(w.options);
        schedule.Attach(w.schedule);
        splash.Attach(w.splash);
        about.Attach(w.about);
        readMe.Attach(w.readMe);
        shortcuts.Attach(w.shortcuts);
    }

    ~TestApp() {
        // The dialogs are children of the main window and go with it; the splash goes with the context.
        main.reset();
    }
};

}  // namespace vesperon::testing
