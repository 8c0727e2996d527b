#include "ui/formMain.h"

#include "ui/formSched.h"

// The countdown: adopting a task, the tick, the warning, cancelling, resuming at start-up.
namespace vesperon::ui {

// The settings half of the creation: defaults, the daily task, the stored options.
void TfrmMain::FormCreateSettings() {
    ctx_.AppOptions = {};
    ctx_.TaskState.Force = false;
    ctx_.TaskState.PowerOff = true;
}

void TfrmMain::ResumeTask() {}

void TfrmMain::RestoreSettings() {}

void TfrmMain::imgMenu1Click() {
    PlayWavFile(ctx_.files.openCue);
    if (ctx_.windows.frmSched) ctx_.windows.frmSched->exec();
}

void TfrmMain::StartCountdown() {
    Timer1.stop();
    Timer1Tag = 0;
    Timer1.start();
}

void TfrmMain::StopCountdown() {
    Timer1.stop();
    Timer1Tag = 0;
}

void TfrmMain::Timer1Timer() {}

void TfrmMain::DoWarning() {}

void TfrmMain::labelCancelClick() {}

void TfrmMain::popStopPopup() {}

void TfrmMain::sbmnStopClick() { labelCancelClick(); }

void TfrmMain::RealignLabels() {
    labelDate->move(labelTime->x() + labelTime->width() + 5, labelTime->y());
    labelShutdownDate->move(labelShutdownTime->x() + labelShutdownTime->width() + 5, labelShutdownTime->y());
}

}  // namespace vesperon::ui
