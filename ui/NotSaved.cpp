#include "ui/NotSaved.h"

#include "engine/Settings.h"
#include "ui/MessageBox.h"

namespace vesperon::ui {

QString NotSavedText(Unsaved what, const KeyValueStore& store) {
    const QString location = QString::fromStdString(store.Location());
    const QString where = location.isEmpty() ? QString() : QStringLiteral(" in %1").arg(location);
    const QString check = QStringLiteral("Check that the disk is not full and that the folder can be written.");
    if (what == Unsaved::Task) {
        return QStringLiteral(
                   "The task could not be saved%1. It runs now, but Vesperon will not remember it at the "
                   "next start. %2")
            .arg(where, check);
    }
    return QStringLiteral("The options could not be saved%1. They apply until Vesperon ends. %2").arg(where, check);
}

void ReportNotSaved(QWidget* parent, Unsaved what, const KeyValueStore& store) {
    ShowMessage(parent, QMessageBox::Warning, NotSavedText(what, store), QStringLiteral("notSavedBox"));
}

}  // namespace vesperon::ui
