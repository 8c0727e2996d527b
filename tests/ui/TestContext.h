#pragma once

// Builds the program's windows on fakes, for window tests.

#include <memory>

#include "fakes/Fakes.h"
#include "ui/AppContext.h"
#include "ui/formAbout.h"
#include "ui/formMain.h"
#include "ui/formOptions.h"
#include "ui/formReadme.h"
#include "ui/formSched.h"
#include "ui/formShortcuts.h"
#include "ui/formSplash.h"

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
    std::unique_ptr<ui::AppContext> ctx;
    std::unique_ptr<ui::TfrmMain> frmMain;
    std::unique_ptr<ui::TfrmOptions> frmOptions;
    std::unique_ptr<ui::TfrmSched> frmSched;
    std::unique_ptr<ui::TfrmSplash> frmSplash;
    std::unique_ptr<ui::TfrmAbout> frmAbout;
    std::unique_ptr<ui::TfrmReadMe> frmReadMe;
    std::unique_ptr<ui::TfrmShortcuts> frmShortcuts;

    TestApp() { clock.Set(2026, 12, 16, 14, 5, 33, 250); }

    void Create(LocaleInfo locale = LocaleInfo::English(), ui::EmbeddedFileNames files = FakeFileNames()) {
        ctx = std::make_unique<ui::AppContext>(clock, std::move(locale), settings, autostart, power, sound, trayHosts,
                                               notifier, std::move(files), "/opt/vesperon/bin/vesperon", "");
        // The offscreen platform has no tray; the windows are tested as on a desktop with one (the
        // fake's XEmbed tray, unless the test sets trayHosts first).
        frmMain = std::make_unique<ui::TfrmMain>(*ctx);
        frmOptions = std::make_unique<ui::TfrmOptions>(*ctx, *frmMain);
        frmSched = std::make_unique<ui::TfrmSched>(*ctx, *frmMain);
        frmSplash = std::make_unique<ui::TfrmSplash>(*ctx);
        frmAbout = std::make_unique<ui::TfrmAbout>(*ctx, *frmMain);
        frmReadMe = std::make_unique<ui::TfrmReadMe>(*ctx, *frmMain);
        frmShortcuts = std::make_unique<ui::TfrmShortcuts>(*ctx, *frmMain);
    }

    ~TestApp() {
        // Dialogs are children of the main window: release them before it goes.
        frmShortcuts.reset();
        frmReadMe.reset();
        frmAbout.reset();
        frmSplash.reset();
        frmSched.reset();
        frmOptions.reset();
        frmMain.reset();
    }
};

}  // namespace vesperon::testing
