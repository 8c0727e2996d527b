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

class MainWindow;

// The shortcuts dialog: launchers for the program on the desktop, in the applications menu and in
// the documents folder. The ticks are its only state and last for the run.
class ShortcutsDialog final : public FramelessDialog {
    Q_OBJECT
public:
    ShortcutsDialog(AppContext& ctx, MainWindow& main);

    void lblOkClick();
    void lblCancelClick();
    void sbtnExitClick();

    // One location: its box, the shell folder name it stands for, the launcher's file name.
    struct Location {
        QCheckBox* box;
        const char* folderName;
        const char* fileName;
        const char* missingText;
    };
    const std::array<Location, 4>& Locations() const { return locations_; }

    Shape* shapeTitleBar = nullptr;
    Bevel* bevelTitleBar = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnExit = nullptr;
    QWidget* Panel1 = nullptr;
    Shape* Shape1 = nullptr;
    Shape* Shape2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* chkShortcut_1 = nullptr;
    QCheckBox* chkShortcut_2 = nullptr;
    QCheckBox* chkShortcut_3 = nullptr;
    QCheckBox* chkShortcut_4 = nullptr;
    Shape* shpBorder = nullptr;
    ClickLabel* imgOk = nullptr;
    ClickLabel* lblOk = nullptr;
    ClickLabel* imgCancel = nullptr;
    ClickLabel* lblCancel = nullptr;

protected:
    void FormShow() override;

private:
    void FormCreate();

    AppContext& ctx_;
    MainWindow& main_;
    std::array<Location, 4> locations_{};
};

}  // namespace vesperon::ui
