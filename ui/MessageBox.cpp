/*
 * Builds a one-button box with plain text, a translated OK caption and window modality, then
 * blocks in exec until the user closes it.
 */
#include "ui/MessageBox.h"

#include <QAbstractButton>

#include "ui/widgets/Translate.h"

namespace vesperon::ui {

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& objectName) {
    QMessageBox box(icon, QStringLiteral("Vesperon 2.1"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // TRANSLATORS: the button of the program's message boxes.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QTrC("message box", "OK"));
    box.setWindowModality(Qt::WindowModal);
    // An empty objectName leaves Qt's default object name untouched.
    if (!objectName.isEmpty()) box.setObjectName(objectName);
    box.exec();
}

}  // namespace vesperon::ui
