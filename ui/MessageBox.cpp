#include "ui/MessageBox.h"

namespace vesperon::ui {

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& objectName) {
    QMessageBox box(icon, QStringLiteral("Vesperon 2.1"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    if (!objectName.isEmpty()) box.setObjectName(objectName);
    box.exec();
}

}  // namespace vesperon::ui
