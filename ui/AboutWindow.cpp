#include "ui/AboutWindow.h"

#include <QDesktopServices>
#include <QKeyEvent>

#include "ui/Pictures.h"
#include "ui/ReadMeWindow.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 297;
constexpr int kHeight = 263;

Shape* MakeHatch(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    shape->SetNoPen();
    return shape;
}

// Only the characters an address needs stay as they are; everything else becomes %XX.
QByteArray EncodePart(const QString& text, const QByteArray& keep) { return QUrl::toPercentEncoding(text, keep); }

}  // namespace

QString FeedbackAddress() { return QStringLiteral(VESPERON_FEEDBACK_ADDRESS); }
QString FeedbackCopyAddress() { return QStringLiteral(VESPERON_FEEDBACK_COPY_ADDRESS); }

QUrl FeedbackMailUrl(const QString& shownAddress, const QString& copyAddress) {
    QByteArray encoded = "mailto:" + EncodePart(shownAddress.trimmed(), "@");
    encoded += "?cc=" + EncodePart(copyAddress.trimmed(), "@");
    encoded += "&subject=" + EncodePart(QStringLiteral("Vesperon (feedback)"), QByteArray());
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

AboutWindow::AboutWindow(AppContext& ctx, QWidget* parent) : FramelessDialog(parent, kWidth, kHeight), ctx_(ctx) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    setAccessibleName(QTr("About Vesperon"));
    setMouseTracking(true);
    CreateControls();
}

void AboutWindow::CreateControls() {
    // Trebuchet MS is about as wide as Arial; the wider stand-in would push "E-Mail:" into the
    // address beside it, which has a fixed place.
    const QFont trebuchet = LookFont(Face::Arial, 8, true);
    const QFont linkFont = LookFont(Face::Arial, 8, true);

    // The border first, so everything else lies over it.
    ui_.border = MakeFrame(this, "shapeBorder", rect());

    static_cast<TitleStrip&>(ui_) = MakeTitleStrip({QTrC("window title", "About"), {8, 4}, 4, 21, kModalOk},
                                                   [this] { ctx_.cues.Play(Cue::Click); });

    ui_.upperRule = MakeFrame(this, "Shape1", {-47, 95, 361, 1});
    ui_.lowerRule = MakeFrame(this, "Shape4", {-47, 212, 361, 1});
    ui_.iconHatch = MakeHatch(this, "Shape3", {152, 109, 113, 52});
    ui_.icon = new QLabel(this);
    ui_.icon->setObjectName(QStringLiteral("imgIcon"));
    ui_.icon->setAttribute(Qt::WA_TranslucentBackground);
    ui_.icon->setPixmap(pictures::AppIcon().pixmap(32, 32));
    ui_.icon->move(192, 112);
    ui_.icon->adjustSize();

    ui_.writtenByLabel = MakeLabel<QLabel>(this, "Label1", {32, 120}, QTr("Written by"), trebuchet, colour::kTab);
    ui_.authorsLabel =
        MakeLabel<QLabel>(this, "Label3", {32, 144}, QTr("the Vesperon developers"), trebuchet, colour::kLink);
    ui_.copyrightLabel =
        MakeLabel<QLabel>(this, "Label5", {32, 166}, QTr("(c) 2026 the Vesperon developers"), trebuchet, colour::kTab);
    ui_.emailCaption = MakeLabel<QLabel>(this, "Label8", {32, 184}, QTr("E-Mail:"), trebuchet, colour::kTab);
    ui_.emailLink = MakeLabel<ClickLabel>(this, "lblEmail", {72, 184}, FeedbackAddress(), trebuchet, colour::kLink);
    ui_.emailLink->setCursor(Qt::PointingHandCursor);
    ui_.licenceLabel =
        MakeLabel<QLabel>(this, "Label7", {32, 224}, QTr("Free software,\nMIT licence"), trebuchet, colour::kTab);

    ui_.readMePlate = MakeControl<ClickLabel>(this, "imgReadme", {160, 224, 65, 25});
    ui_.readMePlate->SetPicture(pictures::ButtonPlate(), true);
    ui_.readMePlate->setCursor(Qt::PointingHandCursor);
    ui_.readMeLink =
        // TRANSLATORS: a button drawn on a small plate (about 50 pixels): opens the release notes.
        MakeLabel<ClickLabel>(this, "lblReadme", {170, 230}, QTr("read me"), linkFont, colour::kLink);
    ui_.readMeLink->setCursor(Qt::PointingHandCursor);
    ui_.okPlate = MakeControl<ClickLabel>(this, "imgOk", {235, 224, 52, 25});
    ui_.okPlate->SetPicture(pictures::ButtonPlate(), true);
    ui_.okPlate->setCursor(Qt::PointingHandCursor);
    // TRANSLATORS: the dialogs' ok and cancel buttons are drawn as small lowercase links on plates
    // (about 35 pixels): keep them short.
    ui_.okLink = MakeLabel<ClickLabel>(this, "lblOk", {256, 230}, QTr("ok"), linkFont, colour::kLink);
    ui_.okLink->setCursor(Qt::PointingHandCursor);

    ui_.logoPanel = MakeControl<Panel>(this, "panelAppLogo", {55, 40, 200, 41});
    ui_.logoPanel->setAutoFillBackground(true);
    QPalette black = ui_.logoPanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    ui_.logoPanel->setPalette(black);
    ui_.logoHatch = MakeHatch(ui_.logoPanel, "Shape2", {0, -19, 200, 60});
    ui_.productLabel = MakeLabel<QLabel>(ui_.logoPanel, "Label6", {8, 1}, QStringLiteral("VESPERON"),
                                         LookFont(Face::SansSerif, 16, true), colour::kLink);
    ui_.versionLabel = MakeLabel<QLabel>(ui_.logoPanel, "Label4", {128, 25},
                                         QTr("Version %1").arg(QStringLiteral("2.1")), trebuchet, colour::kTab);

    // The feedback address is a link (it opens the mail program); read me and ok are buttons.
    ui_.emailLink->SetControl(QAccessible::Link);
    ui_.readMeLink->SetControl(QAccessible::PushButton);
    ui_.okLink->SetControl(QAccessible::PushButton);
    for (QWidget* piece : std::initializer_list<QWidget*>{ui_.icon, ui_.readMePlate, ui_.okPlate}) SetDecorative(piece);
    setTabOrder(ui_.emailLink, ui_.readMeLink);
    setTabOrder(ui_.readMeLink, ui_.okLink);
    setTabOrder(ui_.okLink, ui_.closeButton);

    // Signals to handlers.
    for (ClickLabel* control : {ui_.okPlate, ui_.okLink}) {
        connect(control, &ClickLabel::clicked, this, &AboutWindow::Dismiss);
        connect(control, &ClickLabel::hovered, this, &AboutWindow::HighlightOk);
    }
    for (ClickLabel* control : {ui_.readMePlate, ui_.readMeLink}) {
        connect(control, &ClickLabel::clicked, this, &AboutWindow::OpenReadMe);
        connect(control, &ClickLabel::hovered, this, &AboutWindow::HighlightReadMe);
    }
    connect(ui_.emailLink, &ClickLabel::clicked, this, &AboutWindow::WriteFeedback);
    connect(ui_.emailLink, &ClickLabel::hovered, this, &AboutWindow::HighlightEmail);
    connect(ui_.border, &Shape::hovered, this, &AboutWindow::RestLinks);

    new KeyPreview(this, [this](QKeyEvent* event) { return TakeKey(event); });
}

void AboutWindow::PrepareToAppear() {
    // Centred over the main window; integer halves truncate toward zero. Kept on the screen, so the
    // title strip stays within reach when the main window sits at the screen's top edge.
    const QRect mainBox = parentWidget() ? parentWidget()->frameGeometry() : frameGeometry();
    const int top = mainBox.top() - (height() - mainBox.height()) / 2;
    const int left = mainBox.left() + (mainBox.width() - width()) / 2;
    MoveOnScreen(this, {left, top});
    ui_.okLink->setFocus(Qt::OtherFocusReason);
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the window and over its plain labels, which pass them on; the links take their own.
    RestLinks();
    FramelessDialog::mouseMoveEvent(event);
}

bool AboutWindow::TakeKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: Dismiss(); return true;
    default: return false;
    }
}

void AboutWindow::Dismiss() {
    ctx_.cues.Play(Cue::Click);
    done(kModalOk);
}

void AboutWindow::OpenReadMe() {
    ctx_.cues.Play(Cue::Click);
    if (ReadMeWindow* readMe = ctx_.windows.readMe.Get()) readMe->exec();
}

void AboutWindow::WriteFeedback() {
    // A mail client that is missing or fails is not reported.
    QDesktopServices::openUrl(FeedbackMailUrl(ui_.emailLink->text(), FeedbackCopyAddress()));
}

void AboutWindow::HighlightEmail() {
    QFont font = ui_.emailLink->font();
    font.setBold(true);
    font.setUnderline(true);
    ui_.emailLink->setFont(font);
    SetTextColour(ui_.emailLink, ColorFromBGR(colour::kLink));
}

void AboutWindow::RestLinks() {
    QFont font = ui_.emailLink->font();
    font.setBold(true);
    font.setUnderline(false);
    ui_.emailLink->setFont(font);
    SetTextColour(ui_.okLink, ColorFromBGR(colour::kLink));
    SetTextColour(ui_.readMeLink, ColorFromBGR(colour::kLink));
}

void AboutWindow::HighlightOk() { SetTextColour(ui_.okLink, ColorFromBGR(colour::kHover)); }

void AboutWindow::HighlightReadMe() {
    SetTextColour(ui_.readMeLink, ColorFromBGR(colour::kHover));
    SetTextColour(ui_.okLink, ColorFromBGR(colour::kLink));
}

}  // namespace vesperon::ui
