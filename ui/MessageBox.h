#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vesperon::ui {

// A message box with one OK button, captioned with the program's title, its text always plain.
// It is modal only to the window it belongs to, so the tray icon and its menu keep working while it
// is up (an application-modal box would take their input too). Returns once it is closed.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& objectName = {});

}  // namespace vesperon::ui
