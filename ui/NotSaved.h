#pragma once

#include <QString>

class QWidget;

namespace vesperon {
class KeyValueStore;
}

namespace vesperon::ui {

// What was changed but could not be written to the settings.
enum class Unsaved { Task, Options };

// The warning's text, naming where the settings live when the store can say.
QString NotSavedText(Unsaved what, const KeyValueStore& store);

// Tells the user, in a warning box over parent, that the change holds only until the program ends.
void ReportNotSaved(QWidget* parent, Unsaved what, const KeyValueStore& store);

}  // namespace vesperon::ui
