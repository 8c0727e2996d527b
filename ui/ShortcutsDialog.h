#pragma once

#include <array>
#include <string>

#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

class QCheckBox;

namespace vesperon::ui {

// The shortcuts dialog: launchers for the program on the desktop, in the applications menu and in
// the documents folder. The ticks are its only state and last for the run.
class ShortcutsDialog final : public FramelessDialog {
    Q_OBJECT
public:
    // Each control's object name is given beside it; the title strip's parts are FramelessDialog's.
    struct Controls : TitleStrip {
        QWidget* body = nullptr;             // Panel1
        Shape* locationsFrame = nullptr;     // Shape1
        Shape* locationsTab = nullptr;       // Shape2
        QLabel* locationsCaption = nullptr;  // Label3
        QCheckBox* desktopBox = nullptr;     // chkShortcut_1
        QCheckBox* menuBox = nullptr;        // chkShortcut_2
        QCheckBox* favoritesBox = nullptr;   // chkShortcut_3
        QCheckBox* documentsBox = nullptr;   // chkShortcut_4
        Shape* bodyBorder = nullptr;         // shpBorder
        ClickLabel* createPlate = nullptr;   // imgOk
        ClickLabel* createLink = nullptr;    // lblOk
        ClickLabel* cancelPlate = nullptr;   // imgCancel
        ClickLabel* cancelLink = nullptr;    // lblCancel
    };

    // One location: its box, the shell folder name it stands for, the launcher's file name.
    struct Location {
        QCheckBox* box;
        const char* folderName;
        const char* fileName;
        const char* missingText;
    };

    // Shown from the options dialog, so it belongs to that one and stays above it.
    ShortcutsDialog(AppContext& ctx, QWidget* parent);

    const std::array<Location, 4>& Locations() const { return locations_; }
    Controls& ForTest() { return ui_; }

    void CreateLaunchers();  // "create": makes the ticked ones, or says which could not be made
    void Dismiss();

protected:
    void PrepareToAppear() override;

private:
    void SetDefaults();

    AppContext& ctx_;
    Controls ui_;
    std::array<Location, 4> locations_{};
};

}  // namespace vesperon::ui
