#pragma once

#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

class QCheckBox;

namespace vesperon::ui {

// The options dialog: sounds, the 30-second warning, start at login, and the way to the shortcuts
// dialog. It holds no state of its own: it shows the program's options and hands back values().
class OptionsDialog final : public FramelessDialog {
    Q_OBJECT
public:
    // Each control's object name is given beside it; the title strip's parts are FramelessDialog's.
    struct Controls : TitleStrip {
        QWidget* body = nullptr;               // Panel1
        Shape* settingsFrame = nullptr;        // Shape1
        Shape* settingsTab = nullptr;          // Shape2
        QLabel* settingsCaption = nullptr;     // Label3
        QCheckBox* soundsBox = nullptr;        // chkSounds
        QCheckBox* warningBox = nullptr;       // chkWarning
        QCheckBox* autoLoadBox = nullptr;      // chkAutorun
        Shape* bodyBorder = nullptr;           // shpBorder
        ClickLabel* shortcutsPlate = nullptr;  // imgShortcuts
        ClickLabel* shortcutsLink = nullptr;   // lblShortcuts
        ClickLabel* okPlate = nullptr;         // imgOk
        ClickLabel* okLink = nullptr;          // lblOk
        ClickLabel* cancelPlate = nullptr;     // imgCancel
        ClickLabel* cancelLink = nullptr;      // lblCancel
    };

    OptionsDialog(AppContext& ctx, QWidget* parent);

    // The options as the boxes show them; read after an ok.
    AppOptions values() const;
    Controls& ForTest() { return ui_; }

    void Accept();
    void Dismiss();
    void OpenShortcuts();

protected:
    void PrepareToAppear() override;

private:
    void SetDefaults();
    bool TakeKey(QKeyEvent* event);

    AppContext& ctx_;
    Controls ui_;
};

// What the options dialog and the shortcuts dialog share: the black panel below the title strip,
// the framed group with its caption tab, white check boxes.
QWidget* MakeDialogPanel(QWidget* dialog, int width, int height);
QCheckBox* MakeDialogCheckBox(QWidget* parent, const char* name, const QString& text, QRect geometry);

}  // namespace vesperon::ui
