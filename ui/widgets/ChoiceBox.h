#pragma once

#include <QComboBox>

namespace vesperon::ui {

// A drop-down list that screen readers name by what it is for ("Day"), given as its accessible name,
// and whose shown item they read as its text. Qt's own interface for lists on Linux names a list by
// the item it shows and drops the accessible name.
class ChoiceBox final : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);
};

}  // namespace vesperon::ui
