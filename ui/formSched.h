/*
 * Declares the TfrmSched dialog; it holds references to the context and main window, which must
 * outlive it.
 */
#pragma once

#include "ui/AppContext.h"
#include "ui/Look.h"

namespace vesperon::ui {

class TfrmMain;

class TfrmSched final : public FramelessDialog {
    Q_OBJECT
public:
    TfrmSched(AppContext& ctx, TfrmMain& main);

private:
    AppContext& ctx_;
    TfrmMain& main_;
};

}  // namespace vesperon::ui
