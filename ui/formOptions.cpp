/*
 * Builds the options dialog under the main window and records it in the shared context.
 */
#include "ui/formOptions.h"

#include "ui/formMain.h"

namespace vesperon::ui {

TfrmOptions::TfrmOptions(AppContext& ctx, TfrmMain& main) : FramelessDialog(&main, 279, 205), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmOptions"));
    // The main window's Options command does nothing until this is set.
    ctx.windows.frmOptions = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    connect(this, &FramelessDialog::hidden, &main_, &TfrmMain::HideLiveSpotAndRestoreMenu);
}

}  // namespace vesperon::ui
