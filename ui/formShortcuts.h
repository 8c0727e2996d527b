/*
 * Declares the TfrmShortcuts dialog; it holds references to the context and main window, which
 * must outlive it.
 */
#pragma once

#include "ui/AppContext.h"
#include "ui/Look.h"

namespace vesperon::ui {

class TfrmMain;

class TfrmShortcuts final : public FramelessDialog {
    Q_OBJECT
public:
    TfrmShortcuts(AppContext& ctx, TfrmMain& main);

private:
    AppContext& ctx_;
    TfrmMain& main_;
};

}  // namespace vesperon::ui
