#include "ui/AboutWindow.h"

#include <QDesktopServices>
#include <QKeyEvent>

#include "ui/Pictures.h"
#include "ui/MainWindow.h"
#include "ui/ReadMeWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 297;
constexpr int kHeight = 263;
constexpr int kTitleHeight = 21;
constexpr int kExitLeft = 276;

Shape* MakeHatch(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    shape->SetNoPen();
    return shape;
}

Shape* MakeLine(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetPen(ColorFromBGR(colour::kFrame));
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

AboutWindow::AboutWindow(AppContext& ctx, MainWindow& main)
    : FramelessDialog(&main, kWidth, kHeight), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmAbout"));
    ctx.windows.about = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    setMouseTracking(true);
    CreateControls();
}

void AboutWindow::CreateControls() {
    // Trebuchet MS is about as wide as Arial; the wider stand-in would push "E-Mail:" into the
    // address beside it, which has a fixed place.
    const QFont trebuchet = LookFont(Face::Arial, 8, true);
    const QFont linkFont = LookFont(Face::Arial, 8, true);

    // The border first, so everything else lies over it.
    shapeBorder = MakeControl<Shape>(this, "shapeBorder", rect());
    shapeBorder->SetNoBrush();
    shapeBorder->SetPen(ColorFromBGR(colour::kFrame));

    shapeTitleBar = MakeTitleBar(this, {0, 0, 313, kTitleHeight});
    bevelTitleBar = MakeControl<Bevel>(this, "bevelTitleBar", {0, 0, kWidth, kTitleHeight});
    Label2 = MakeLabel<QLabel>(this, "Label2", {8, 4}, QStringLiteral("About"), LookFont(Face::SansSerif, 8, true),
                       colour::kWhite);
    sbtnExit = MakeExitButton(this, {kExitLeft, 4, 17, 15});

    Shape1 = MakeLine(this, "Shape1", {-47, 95, 361, 1});
    Shape4 = MakeLine(this, "Shape4", {-47, 212, 361, 1});
    Shape3 = MakeHatch(this, "Shape3", {152, 109, 113, 52});
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAttribute(Qt::WA_TranslucentBackground);
    imgIcon->setPixmap(pictures::AppIcon().pixmap(32, 32));
    imgIcon->move(192, 112);
    imgIcon->adjustSize();

    Label1 = MakeLabel<QLabel>(this, "Label1", {32, 120}, QStringLiteral("Written by"), trebuchet, colour::kTab);
    Label3 = MakeLabel<QLabel>(this, "Label3", {32, 144}, QStringLiteral("the Vesperon developers"), trebuchet, colour::kLink);
    Label5 = MakeLabel<QLabel>(this, "Label5", {32, 166}, QStringLiteral("(c) 2026 the Vesperon developers"), trebuchet,
                       colour::kTab);
    Label8 = MakeLabel<QLabel>(this, "Label8", {32, 184}, QStringLiteral("E-Mail:"), trebuchet, colour::kTab);
    lblEmail = MakeLabel<ClickLabel>(this, "lblEmail", {72, 184}, FeedbackAddress(), trebuchet, colour::kLink);
    lblEmail->setCursor(Qt::PointingHandCursor);
    Label7 = MakeLabel<QLabel>(this, "Label7", {32, 224}, QStringLiteral("Free software,\nMIT licence"), trebuchet,
                       colour::kTab);

    imgReadme = MakeControl<ClickLabel>(this, "imgReadme", {160, 224, 65, 25});
    imgReadme->SetPicture(pictures::ButtonPlate(), true);
    imgReadme->setCursor(Qt::PointingHandCursor);
    lblReadme = MakeLabel<ClickLabel>(this, "lblReadme", {170, 230}, QStringLiteral("read me"), linkFont, colour::kLink);
    lblReadme->setCursor(Qt::PointingHandCursor);
    imgOk = MakeControl<ClickLabel>(this, "imgOk", {235, 224, 52, 25});
    imgOk->SetPicture(pictures::ButtonPlate(), true);
    imgOk->setCursor(Qt::PointingHandCursor);
    lblOk = MakeLabel<ClickLabel>(this, "lblOk", {256, 230}, QStringLiteral("ok"), linkFont, colour::kLink);
    lblOk->setCursor(Qt::PointingHandCursor);

    panelAppLogo = MakeControl<QWidget>(this, "panelAppLogo", {55, 40, 200, 41});
    panelAppLogo->setAutoFillBackground(true);
    QPalette black = panelAppLogo->palette();
    black.setColor(QPalette::Window, Qt::black);
    panelAppLogo->setPalette(black);
    Shape2 = MakeHatch(panelAppLogo, "Shape2", {0, -19, 200, 60});
    Label6 = MakeLabel<QLabel>(panelAppLogo, "Label6", {8, 1}, QStringLiteral("VESPERON"), LookFont(Face::SansSerif, 16, true),
                       colour::kLink);
    Label4 = MakeLabel<QLabel>(panelAppLogo, "Label4", {128, 25}, QStringLiteral("Version 2.1"), trebuchet, colour::kTab);

    // Signals to handlers.
    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &AboutWindow::sbtnExitClick);
    for (ClickLabel* control : {imgOk, lblOk}) {
        connect(control, &ClickLabel::clicked, this, &AboutWindow::lblOkClick);
        connect(control, &ClickLabel::hovered, this, &AboutWindow::imgOkMouseMove);
    }
    for (ClickLabel* control : {imgReadme, lblReadme}) {
        connect(control, &ClickLabel::clicked, this, &AboutWindow::lblReadmeClick);
        connect(control, &ClickLabel::hovered, this, &AboutWindow::lblReadmeMouseMove);
    }
    connect(lblEmail, &ClickLabel::clicked, this, &AboutWindow::lblEmailClick);
    connect(lblEmail, &ClickLabel::hovered, this, &AboutWindow::lblEmailMouseMove);
    connect(shapeBorder, &Shape::hovered, this, &AboutWindow::FormMouseMove);

    auto* drag = new DragStrip(this, kTitleHeight, kExitLeft);
    drag->Watch({shapeTitleBar, Label2});
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
}

void AboutWindow::FormShow() {
    // Centred over the main window; integer halves truncate toward zero. Kept on the screen, so the
    // title strip stays within reach when the main window sits at the screen's top edge.
    const QRect mainBox = main_.frameGeometry();
    const int top = mainBox.top() - (height() - mainBox.height()) / 2;
    const int left = mainBox.left() + (mainBox.width() - width()) / 2;
    MoveOnScreen(this, {left, top});
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the window and over its plain labels, which pass them on; the links take their own.
    FormMouseMove();
    FramelessDialog::mouseMoveEvent(event);
}

bool AboutWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lblOkClick();
        return true;
    default:
        return false;
    }
}

void AboutWindow::lblOkClick() {
    ctx_.cues.Play(Cue::Click);
    done(kModalOk);
}

void AboutWindow::sbtnExitClick() { done(kModalOk); }

void AboutWindow::lblReadmeClick() {
    ctx_.cues.Play(Cue::Click);
    if (ctx_.windows.readMe) ctx_.windows.readMe->exec();
}

void AboutWindow::lblEmailClick() {
    // A mail client that is missing or fails is not reported.
    QDesktopServices::openUrl(FeedbackMailUrl(lblEmail->text(), FeedbackCopyAddress()));
}

void AboutWindow::lblEmailMouseMove() {
    QFont font = lblEmail->font();
    font.setBold(true);
    font.setUnderline(true);
    lblEmail->setFont(font);
    SetTextColour(lblEmail, ColorFromBGR(colour::kLink));
}

void AboutWindow::FormMouseMove() {
    QFont font = lblEmail->font();
    font.setBold(true);
    font.setUnderline(false);
    lblEmail->setFont(font);
    SetTextColour(lblOk, ColorFromBGR(colour::kLink));
    SetTextColour(lblReadme, ColorFromBGR(colour::kLink));
}

void AboutWindow::imgOkMouseMove() { SetTextColour(lblOk, ColorFromBGR(colour::kHover)); }

void AboutWindow::lblReadmeMouseMove() {
    SetTextColour(lblReadme, ColorFromBGR(colour::kHover));
    SetTextColour(lblOk, ColorFromBGR(colour::kLink));
}

}  // namespace vesperon::ui
