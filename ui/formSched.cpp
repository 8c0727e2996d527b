/*
 * Builds the TfrmSched dialog under the main window and records it in the shared context.
 */
#include "ui/formSched.h"

#include "ui/formMain.h"

namespace vesperon::ui {

TfrmSched::TfrmSched(AppContext& ctx, TfrmMain& main) : FramelessDialog(&main, 299, 297), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmSched"));
    // A tray click raises it, then any visible message box it owns.
    ctx.windows.frmSched = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    connect(this, &FramelessDialog::hidden, &main_, &TfrmMain::HideLiveSpotAndRestoreMenu);
}

}  // namespace vesperon::ui
