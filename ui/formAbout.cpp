/*
 * Creates the About dialog as a 297x263 frameless child of the main window, registers it in
 * ctx.windows, and calls the main window's HideLiveSpotAndRestoreMenu whenever it is hidden.
 */
#include "ui/formAbout.h"

#include "ui/formMain.h"

namespace vesperon::ui {

TfrmAbout::TfrmAbout(AppContext& ctx, TfrmMain& main) : FramelessDialog(&main, 297, 263), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmAbout"));
    ctx.windows.frmAbout = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    connect(this, &FramelessDialog::hidden, &main_, &TfrmMain::HideLiveSpotAndRestoreMenu);
}

}  // namespace vesperon::ui
