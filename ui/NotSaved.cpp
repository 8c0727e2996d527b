/*
 * Composes the warning shown when a task or the options could not be written, and shows it through
 * ShowMessage as a warning box named notSavedBox. The first sentence depends on what was lost and
 * on whether the store reports a location. The advice about the disk and the folder is always
 * appended.
 */
#include "ui/NotSaved.h"

#include "engine/Settings.h"
#include "ui/MessageBox.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {

QString NotSavedText(Unsaved what, const KeyValueStore& store) {
    // An empty location picks the sentence without a path, so no blank placeholder ever appears in
    // the text.
    const QString location = QString::fromStdString(store.Location());
    const QString check = QTr("Check that the disk is not full and that the folder can be written.");
    QString first;
    if (what == Unsaved::Task) {
        // TRANSLATORS: %1 is the settings file's path.
        first = location.isEmpty() ? QTr("The task could not be saved. It runs now, but Vesperon will not remember it "
                                         "at the next start.")
                                   : QTr("The task could not be saved in %1. It runs now, but Vesperon will not "
                                         "remember it at the next start.")
                                         .arg(location);
    } else {
        first = location.isEmpty()
                    ? QTr("The options could not be saved. They apply until Vesperon ends.")
                    : QTr("The options could not be saved in %1. They apply until Vesperon ends.").arg(location);
    }
    // A single space joins the two sentences into one paragraph.
    return first + QLatin1Char(' ') + check;
}

void ReportNotSaved(QWidget* parent, Unsaved what, const KeyValueStore& store) {
    ShowMessage(parent, QMessageBox::Warning, NotSavedText(what, store), QStringLiteral("notSavedBox"));
}

}  // namespace vesperon::ui
