#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SplashWindow.h"

namespace vesperon::ui {

void MainWindow::MakeWindowsOnDemand() {
    Windows& w = ctx_.windows;
    // A dialog is a child of the window it opens from: it stays above it and goes with it.
    const auto watched = [this](FramelessDialog* dialog) {
        connect(dialog, &FramelessDialog::hidden, this, &MainWindow::RestMenu);
        return dialog;
    };
    w.options.SetMaker([this, watched] { return watched(new OptionsDialog(ctx_, this)); });
    w.schedule.SetMaker([this, watched] { return watched(new ScheduleDialog(ctx_, this)); });
    w.splash.SetMaker([] { return new SplashWindow; });
    w.about.SetMaker([this, watched] { return watched(new AboutWindow(ctx_, this)); });
    w.readMe.SetMaker([this, watched, &w] { return watched(new ReadMeWindow(ctx_, w.about.Get())); });
    w.shortcuts.SetMaker([this, watched, &w] { return watched(new ShortcutsDialog(ctx_, w.options.Get())); });
}

}  // namespace vesperon::ui
