#pragma once

#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

class QCheckBox;

namespace vesperon::ui {

class MainWindow;

// The options dialog: sounds, the 30-second warning, start at login, and the way to the shortcuts
// dialog. It holds no state of its own: the main window's Options command fills and reads it.
class OptionsDialog final : public FramelessDialog {
    Q_OBJECT
public:
    OptionsDialog(AppContext& ctx, MainWindow& main);

    AppOptions values() const;
    void imgOkClick();
    void imgCancelClick();
    void sbtnExitClick();
    void lblShortcutsClick();

    Shape* shapeTitleBar = nullptr;
    Bevel* bevelTitleBar = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnExit = nullptr;
    QWidget* Panel1 = nullptr;
    Shape* Shape1 = nullptr;
    Shape* Shape2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* chkSounds = nullptr;
    QCheckBox* chkWarning = nullptr;
    QCheckBox* chkAutorun = nullptr;
    Shape* shpBorder = nullptr;
    ClickLabel* imgShortcuts = nullptr;
    ClickLabel* lblShortcuts = nullptr;
    ClickLabel* imgOk = nullptr;
    ClickLabel* lblOk = nullptr;
    ClickLabel* imgCancel = nullptr;
    ClickLabel* lblCancel = nullptr;

protected:
    void FormShow() override;

private:
    void FormCreate();
    bool FormKeyDown(QKeyEvent* event);

    AppContext& ctx_;
    MainWindow& main_;
};

// What the options dialog and the shortcuts dialog share: the black panel below the title strip,
// the framed group with its caption tab, white check boxes.
QWidget* MakeDialogPanel(QWidget* dialog, int width, int height);
QCheckBox* MakeDialogCheckBox(QWidget* parent, const char* name, const QString& text, QRect geometry);

}  // namespace vesperon::ui
