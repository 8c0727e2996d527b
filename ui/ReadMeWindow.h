#pragma once

#include <string>

#include <QLabel>

#include "ui/AppContext.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

class QPlainTextEdit;

namespace vesperon::ui {

class MainWindow;

// The read-me text of fileName, lines ended by LF or CR LF; or, when it cannot be read, a short
// message saying so.
QString LoadReadMe(const std::string& fileName);

// The read-me window: the release notes in a read-only box.
class ReadMeWindow final : public FramelessDialog {
    Q_OBJECT
public:
    ReadMeWindow(AppContext& ctx, MainWindow& main);

    void sbtnExitClick();

    // Controls, by their names.
    Shape* shapeTitleBar = nullptr;
    Bevel* bevelTitleBar = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnExit = nullptr;
    Shape* shapeBorder = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void FormShow() override;

private:
    void CreateControls();
    bool FormKeyDown(QKeyEvent* event);

    AppContext& ctx_;
    MainWindow& main_;
};

}  // namespace vesperon::ui
