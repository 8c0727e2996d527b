#include <QThread>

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

// The program then sits in the tray for hours: what is not shown is made again when next needed.
// Start-up and the windows leave much of the heap free but kept (font set-up, picture decoding);
// those pages go back too.
void MainWindow::ReleaseUnshownWindows() {
    Windows& w = ctx_.windows;
    // With a dialog open (sent away by the window manager meanwhile), or from a message box's loop
    // while the code that opened a dialog may still be using it, every window stays.
    if (NoDialogOpen() && QThread::currentThread()->loopLevel() <= 1) {
        for (WindowSlot* slot :
             std::initializer_list<WindowSlot*>{&w.readMe, &w.shortcuts, &w.about, &w.options, &w.schedule}) {
            slot->Release();
        }
    }
    if (ctx_.returnFreedMemory) ctx_.returnFreedMemory();
}

}  // namespace vesperon::ui
