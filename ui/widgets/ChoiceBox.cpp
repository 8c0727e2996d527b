/*
 * Constructs the drop-down list and installs its accessibility handling on creation.
 */
#include "ui/widgets/ChoiceBox.h"

#include "ui/widgets/Accessible.h"

namespace vesperon::ui {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) { InstallAccessibility(); }

}  // namespace vesperon::ui
