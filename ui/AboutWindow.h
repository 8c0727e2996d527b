#pragma once

#include <QUrl>

#include "ui/AppContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Shape.h"

namespace vesperon::ui {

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
    // Each control's object name is given beside it; the title strip's parts are FramelessDialog's.
    struct Controls : TitleStrip {
        Shape* border = nullptr;            // shapeBorder
        Shape* upperRule = nullptr;         // Shape1
        Shape* lowerRule = nullptr;         // Shape4
        Shape* iconHatch = nullptr;         // Shape3
        QLabel* icon = nullptr;             // imgIcon
        QLabel* writtenByLabel = nullptr;   // Label1
        QLabel* authorsLabel = nullptr;     // Label3
        QLabel* copyrightLabel = nullptr;   // Label5
        QLabel* emailCaption = nullptr;     // Label8
        ClickLabel* emailLink = nullptr;    // lblEmail
        QLabel* licenceLabel = nullptr;     // Label7
        ClickLabel* readMePlate = nullptr;  // imgReadme
        ClickLabel* readMeLink = nullptr;   // lblReadme
        ClickLabel* okPlate = nullptr;      // imgOk
        ClickLabel* okLink = nullptr;       // lblOk
        QWidget* logoPanel = nullptr;       // panelAppLogo
        Shape* logoHatch = nullptr;         // Shape2
        QLabel* productLabel = nullptr;     // Label6
        QLabel* versionLabel = nullptr;     // Label4
    };

    // Centred over parent each time it appears.
    AboutWindow(AppContext& ctx, QWidget* parent);

    Controls& ForTest() { return ui_; }

    void Dismiss();  // ok, Esc or Enter
    void OpenReadMe();
    void WriteFeedback();  // opens the mail program on the feedback address

protected:
    void PrepareToAppear() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    bool TakeKey(QKeyEvent* event);
    // The links light up under the pointer and rest when it leaves them.
    void HighlightEmail();
    void HighlightOk();
    void HighlightReadMe();
    void RestLinks();

    AppContext& ctx_;
    Controls ui_;
};

}  // namespace vesperon::ui
