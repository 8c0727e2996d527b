/*
 * Builds the TfrmReadMe dialog under the main window and records it in the shared context.
 */
#include "ui/formReadme.h"

#include "ui/formMain.h"

namespace vesperon::ui {

TfrmReadMe::TfrmReadMe(AppContext& ctx, TfrmMain& main) : FramelessDialog(&main, 413, 254), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmReadMe"));
    // While it is visible, a tray click brings this dialog forward before any other.
    ctx.windows.frmReadMe = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    connect(this, &FramelessDialog::hidden, &main_, &TfrmMain::HideLiveSpotAndRestoreMenu);
}

}  // namespace vesperon::ui
