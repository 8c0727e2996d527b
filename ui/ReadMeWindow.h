#pragma once

#include <string>

#include <QLabel>

#include "ui/AppContext.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

class QPlainTextEdit;

namespace vesperon::ui {

// The read-me text of fileName, lines ended by LF or CR LF; or, when it cannot be read, a short
// message saying so.
QString LoadReadMe(const std::string& fileName);

// The read-me window: the release notes in a read-only box.
class ReadMeWindow final : public FramelessDialog {
    Q_OBJECT
public:
    // Each control's object name is given beside it; the title strip's parts are FramelessDialog's.
    struct Controls : TitleStrip {
        Shape* border = nullptr;            // shapeBorder
        QPlainTextEdit* textBox = nullptr;  // Memo1
    };

    ReadMeWindow(AppContext& ctx, QWidget* parent);

    Controls& ForTest() { return ui_; }

protected:
    void PrepareToAppear() override;

private:
    void CreateControls();
    bool TakeKey(QKeyEvent* event);

    AppContext& ctx_;
    Controls ui_;
};

}  // namespace vesperon::ui
