#pragma once

#include <QUrl>

#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

namespace vesperon::ui {

class MainWindow;

// The two addresses of the feedback mail, settings of the build.
QString FeedbackAddress();
QString FeedbackCopyAddress();

// The feedback mail: to the shown address (blanks around it removed), a copy to copyAddress and
// the subject "Vesperon (feedback)". Every part is percent-encoded on its own, so nothing inside
// an address (a '?', '&', '#' or line break) can start another header or change the target.
QUrl FeedbackMailUrl(const QString& shownAddress, const QString& copyAddress);

// The About window: logo, version, credits, the feedback link and the "read me" link.
class AboutWindow final : public FramelessDialog {
    Q_OBJECT
public:
    AboutWindow(AppContext& ctx, MainWindow& main);

    // Handlers, by the controls and events they are bound to.
    void lblOkClick();
    void sbtnExitClick();
    void lblReadmeClick();
    void lblEmailClick();
    void lblEmailMouseMove();
    void FormMouseMove();
    void imgOkMouseMove();
    void lblReadmeMouseMove();

    // Controls, by their names.
    Shape* shapeTitleBar = nullptr;
    Bevel* bevelTitleBar = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* sbtnExit = nullptr;
    Shape* shapeBorder = nullptr;
    Shape* Shape1 = nullptr;
    Shape* Shape4 = nullptr;
    Shape* Shape3 = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    ClickLabel* lblEmail = nullptr;
    QLabel* Label7 = nullptr;
    ClickLabel* imgReadme = nullptr;
    ClickLabel* lblReadme = nullptr;
    ClickLabel* imgOk = nullptr;
    ClickLabel* lblOk = nullptr;
    QWidget* panelAppLogo = nullptr;
    Shape* Shape2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    void FormShow() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    bool FormKeyDown(QKeyEvent* event);

    AppContext& ctx_;
    MainWindow& main_;
};

}  // namespace vesperon::ui
