/*
 * Builds the TfrmShortcuts dialog under the main window and records it in the shared context.
 */
#include "ui/formShortcuts.h"

#include "ui/formMain.h"

namespace vesperon::ui {

TfrmShortcuts::TfrmShortcuts(AppContext& ctx, TfrmMain& main) : FramelessDialog(&main, 239, 181), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmShortcuts"));
    ctx.windows.frmShortcuts = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    // Whenever it is hidden, the main window runs HideLiveSpotAndRestoreMenu.
    connect(this, &FramelessDialog::hidden, &main_, &TfrmMain::HideLiveSpotAndRestoreMenu);
}

}  // namespace vesperon::ui
