#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QPoint>

#include "engine/ProcessMonitor.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace vesperon::ui {

class ClickLabel;

// The schedule dialog's list of the user's running programs, for a task due when one of them ends:
// a filter box that narrows the list as the user types, a refresh link, and the note that such a
// task is not saved. The selected row is the program picked. The arrow keys in the filter box move
// in the list, so the keyboard never has to leave it. Its controls are children of the widget it is
// given, placed from an origin there, so screen readers find them beside the radio that enables them.
class ProgramPicker final : public QObject {
    Q_OBJECT
public:
    // Each control's object name is given beside it.
    struct Controls {
        QLineEdit* filterEdit = nullptr;     // editFilter
        QTreeWidget* list = nullptr;         // listPrograms
        ClickLabel* refreshPlate = nullptr;  // imgRefresh
        ClickLabel* refreshLink = nullptr;   // lblRefresh
        QLabel* notStoredLabel = nullptr;    // labelNotStored
    };

    // readPrograms gives the programs to offer, as ProgramsToOffer sorts them.
    ProgramPicker(QWidget* parent, QPoint origin, std::function<std::vector<ProcessInfo>()> readPrograms);

    // Reads the programs anew; the filter stays, and so does the pick while that program runs.
    void Refresh();
    std::optional<ProcessInfo> Picked() const;
    // The filter box and the list, which mean something only while their radio is chosen.
    void SetInputsEnabled(bool enabled);
    const Controls& Parts() const { return ui_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRows();  // the programs the filter leaves, the pick kept among them
    void MoveInList(int key);

    std::function<std::vector<ProcessInfo>()> readPrograms_;
    std::vector<ProcessInfo> programs_;  // as last read
    std::vector<ProcessInfo> shown_;     // what the filter leaves of them, row by row
    Controls ui_;
};

}  // namespace vesperon::ui
