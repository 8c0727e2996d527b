#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <QWindowStateChangeEvent>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/DateTimeText.h"
#include "engine/SoundPlayer.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/AboutWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SplashWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kDesignWidth = 360;
constexpr int kVisibleHeight = 211;
constexpr int kLiveSpotOffset = 18;
// Not beside any entry, so the first hover over any entry lights its label.
constexpr int kLiveSpotFirstTop = 40;
constexpr std::array<int, 4> kMenuImageTops{40, 72, 104, 136};
constexpr std::array<int, 4> kMenuLabelTops{50, 84, 115, 148};
const std::array<QString, 4> kMenuCaptions{QStringLiteral("Schedule"), QStringLiteral("Options"),
                                           QStringLiteral("About"), QStringLiteral("Close")};
// The underlined letters of the classic captions, the Alt keys (-1: none).
constexpr std::array<int, 4> kMenuAccessLetters{0, 5, 0, -1};

// Start-up leaves much of the heap free but kept (font set-up, picture decoding, the splash); the
// program then sits in the tray for hours, so give those pages back once.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool UnderXwayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QWidget* MakePanel(QWidget* parent, const char* name, QRect geometry) {
    auto* panel = MakeControl<QWidget>(parent, name, geometry);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    panel->setMouseTracking(true);
    return panel;
}

}  // namespace

MainWindow::MainWindow(AppContext& ctx) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    ctx_.windows.main = this;
    CreateControls();
    FormCreate();
    FormCreateSettings();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFont(LookFont(Face::SansSerif, 8));
    setMouseTracking(true);
    setFixedWidth(kDesignWidth);

    const QFont arialBold = LookFont(Face::Arial, 8, true);
    const QFont sans = LookFont(Face::SansSerif, 8);

    shapeTitleBar = MakeTitleBar(this, {0, 0, 361, 24});
    Bevel1 = new Bevel(this, Bevel::Kind::BottomLine);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 23, 361, 1);
    imgIcon = MakeControl<ClickLabel>(this, "imgIcon", {6, 3, 32, 17});
    Label2 = MakeLabel(this, "Label2", {45, 8}, QStringLiteral("Vesperon 2.1"), LookFont(Face::SansSerif, 8, true),
                       colour::kWhite);
    sbtnMinimize = new FlatButton(QString(QChar(0x2013)), this);
    sbtnMinimize->setObjectName(QStringLiteral("sbtnMinimize"));
    sbtnMinimize->setGeometry(320, 4, 17, 17);
    sbtnExit = new FlatButton(QStringLiteral("X"), this);
    sbtnExit->setObjectName(QStringLiteral("sbtnExit"));
    sbtnExit->setGeometry(340, 4, 17, 17);

    Shape1 = MakeControl<Shape>(this, "Shape1", {8, 36, 113, 139});
    Shape1->SetPen(ColorFromBGR(colour::kFrame));
    menuLinks_ = new LinkGroup(this);
    for (int i = 0; i < 4; ++i) {
        const QByteArray imgName = "imgMenu" + QByteArray::number(i + 1);
        const QByteArray lblName = "lblMenu" + QByteArray::number(i + 1);
        imgMenu[i] = MakeControl<ClickLabel>(this, imgName.constData(), {16, kMenuImageTops[i], 97, 36});
        imgMenu[i]->setCursor(Qt::PointingHandCursor);
        imgMenu[i]->setScaledContents(true);
        lblMenu[i] = MakeLabel(this, lblName.constData(), {32, kMenuLabelTops[i]}, kMenuCaptions[i], arialBold,
                               colour::kLink);
        lblMenu[i]->SetUnderlinedLetter(kMenuAccessLetters[i]);
        lblMenu[i]->setCursor(Qt::PointingHandCursor);
        lblMenu[i]->setProperty("Tag", i + 1);
        imgMenu[i]->setProperty("Tag", i + 1);
    }
    imgLiveSpot = MakeControl<ClickLabel>(this, "imgLiveSpot", {88, kLiveSpotFirstTop, 25, 17});
    imgLiveSpot->SetPicture(pictures::LiveSpot(), false);
    imgLiveSpot->setCursor(Qt::PointingHandCursor);

    Shape2 = MakeControl<Shape>(this, "Shape2", {128, 36, 225, 93});
    Shape2->SetPen(ColorFromBGR(colour::kFrame));
    Image2 = MakeControl<ClickLabel>(this, "Image2", {202, 48, 145, 30});
    Image2->SetPicture(pictures::RowPlate(), true);
    Image6 = MakeControl<ClickLabel>(this, "Image6", {202, 88, 145, 30});
    Image6->SetPicture(pictures::RowPlate(), true);
    labelTask = MakeLabel(this, "labelTask", {138, 56}, QStringLiteral("Shutdown:"), arialBold, colour::kWhite);
    Label4 = MakeLabel(this, "Label4", {138, 96}, QStringLiteral("Time:"), arialBold, colour::kWhite);
    labelShutdownTime = MakeLabel(this, "labelShutdownTime", {214, 56}, QString(), sans, colour::kWhite);
    labelShutdownDate = MakeLabel(this, "labelShutdownDate", {214, 56}, QString(), sans, colour::kSilver);
    labelTime = MakeLabel(this, "labelTime", {214, 96}, QString(), sans, colour::kWhite);
    labelDate = MakeLabel(this, "labelDate", {214, 96}, QString(), sans, colour::kSilver);
    shpBlinker = new Shape(this, Shape::Kind::Circle);
    shpBlinker->setObjectName(QStringLiteral("shpBlinker"));
    shpBlinker->setGeometry(341, 57, 8, 10);
    shpBlinker->SetBrush(ColorFromBGR(colour::kBlinker));
    shpBlinker->SetNoPen();
    shpBlinker->hide();

    Shape4 = MakeControl<Shape>(this, "Shape4", {0, 183, 361, 1});
    Shape4->SetPen(ColorFromBGR(colour::kFrame));
    Label3 = MakeControl<ClickLabel>(this, "Label3", {176, 184, 161, 25});
    imgHelp = MakeControl<ClickLabel>(this, "imgHelp", {338, 188, 19, 19});
    imgHelp->setCursor(Qt::PointingHandCursor);
    imgHelp->setToolTip(QStringLiteral("Help (F1)"));

    panelAppLogo = MakePanel(this, "panelAppLogo", {128, 136, 225, 41});
    // Only the hatch and the logo text reset the menu; the panel's own edge does nothing.
    panelAppLogo->setAttribute(Qt::WA_NoMousePropagation);
    Shape3 = MakeControl<Shape>(panelAppLogo, "Shape3", {-8, 5, 233, 36});
    Shape3->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    Shape3->SetNoPen();
    Label6 = MakeLabel(panelAppLogo, "Label6", {20, 9}, QStringLiteral("VESPERON"), LookFont(Face::SansSerif, 14, true),
                       colour::kLogo);

    panelWarning = MakePanel(this, "panelWarning", {128, 136, 225, 45});
    panelWarning->setAttribute(Qt::WA_NoMousePropagation);
    shapeWarning = MakeControl<Shape>(panelWarning, "shapeWarning", {0, 0, 225, 45});
    shapeWarning->SetBrush(ColorFromBGR(colour::kTitle));
    shapeWarning->SetPen(ColorFromBGR(colour::kFrame));
    labelWarning = MakeLabel(panelWarning, "labelWarning", {8, 5}, QString(), LookFont(Face::SansSerif, 8, true),
                             colour::kWhite);
    labelWarning->setFixedWidth(160);
    labelWarning->setMinimumHeight(34);
    labelWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelCancel = MakeLabel(panelWarning, "labelCancel", {176, 25}, QStringLiteral("Cancel"), arialBold, colour::kLink);
    labelCancel->setCursor(Qt::PointingHandCursor);
    panelWarning->hide();

    panelStatusbar = MakePanel(this, "panelStatusbar", {1, 188, 336, 18});
    Label5 = MakeLabel(panelStatusbar, "Label5", {8, 2}, QStringLiteral("Rem. time:"), arialBold, colour::kSilver);
    labelTimeLeft = MakeLabel(panelStatusbar, "labelTimeLeft", {72, 2}, QString(), sans, colour::kSilver);
    panelStatusbar->hide();

    bevelBorder = new Bevel(this, Bevel::Kind::Box);
    bevelBorder->setObjectName(QStringLiteral("bevelBorder"));

    imgStaticButton = pictures::ButtonPlate();
    imgHelp_Static = pictures::HelpStatic();
    imgHelp_Live = pictures::HelpLive();
    appIcon = pictures::AppIcon();
    imgLiveIcon = pictures::LiveIcon();

    // Signals to handlers.
    for (int i = 0; i < 4; ++i) {
        const int tag = i + 1;
        const auto hover = [this, tag] {
            MoveLiveSpot(tag);
            RestoreMenuCaption(tag);
        };
        const auto click = [this, tag] {
            switch (tag) {
            case 1: imgMenu1Click(); break;
            case 2: imgMenu2Click(); break;
            case 3: imgMenu3Click(); break;
            default: imgMenu4Click(); break;
            }
        };
        for (ClickLabel* control : {imgMenu[i], lblMenu[i]}) {
            connect(control, &ClickLabel::hovered, this, hover);
            connect(control, &ClickLabel::clicked, this, click);
        }
    }
    connect(imgLiveSpot, &ClickLabel::clicked, this, &MainWindow::imgLiveSpotClick);
    for (Shape* shape : {Shape1, Shape2, Shape3, Shape4}) connect(shape, &Shape::hovered, this, &MainWindow::FormMouseMove);
    for (ClickLabel* label : {Label3, Label5, Label6, labelTimeLeft}) {
        connect(label, &ClickLabel::hovered, this, &MainWindow::FormMouseMove);
    }
    OnPointerMove(panelStatusbar, [this] { FormMouseMove(); });
    OnPointerMove(this, [this] { FormMouseMove(); });
    connect(imgHelp, &ClickLabel::hovered, this, [this] { imgHelp->setPixmap(imgHelp_Live); });
    connect(imgHelp, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(imgHelp, &ClickLabel::clicked, this, &MainWindow::imgHelpClick);
    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &MainWindow::sbtnExitClick);
    connect(sbtnMinimize, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnMinimize, &FlatButton::clicked, this, &MainWindow::sbtnMinimizeClick);

    auto* drag = new DragStrip(this, 24, 320);
    drag->Watch({shapeTitleBar, imgIcon, Label2});
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });

    Timer1.setInterval(1000);
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    tmrSplash.setInterval(1000);
    connect(&tmrSplash, &QTimer::timeout, this, &MainWindow::tmrSplashTimer);
    tmrSystemTime.setInterval(1000);
    connect(&tmrSystemTime, &QTimer::timeout, this, &MainWindow::tmrSystemTimeTimer);
}

// The window half of the creation, in its order.
void MainWindow::FormCreate() {
    QApplication::setWindowIcon(appIcon);
    setWindowIcon(appIcon);
    CreateTray();
    tmrSplash.start();
    setFixedHeight(kVisibleHeight);
    bevelBorder->setGeometry(rect());
    labelTime->setText(QString());
    labelDate->setText(QString());
    labelShutdownTime->setText(QStringLiteral("< not set >"));
    labelShutdownTime->adjustSize();
    labelShutdownDate->setText(QString());
    labelTimeLeft->setText(QString());
    // Stretching the square icon into the 32 by 17 box would squash it: it is scaled to the box's
    // height and centred instead.
    imgIcon->SetPicture(appIcon.pixmap(QSize(17, 17), devicePixelRatio()), false);
    imgLiveSpot->hide();
    panelAppLogo->move(128, 136);
    panelWarning->move(128, 136);
    imgHelp->setPixmap(imgHelp_Static);
    Label3->raise();
    // Panels are drawn above the plain controls, as the window was designed.
    panelStatusbar->raise();
    panelAppLogo->raise();
    panelWarning->raise();
    bevelBorder->raise();
    ResetMenuImages();
}

void MainWindow::ResetMenuImages() {
    for (ClickLabel* image : imgMenu) image->setPixmap(imgStaticButton);
}

void MainWindow::RestoreMenuCaption(int tag) {
    const QColor rest = ColorFromBGR(colour::kLink);
    for (ClickLabel* label : lblMenu) {
        if (label->property("Tag").toInt() != tag && TextColour(label) != rest) SetTextColour(label, rest);
    }
}

void MainWindow::MoveLiveSpot(int tag) {
    if (imgLiveSpot->isHidden()) imgLiveSpot->show();
    if (tag < 1 || tag > 4) return;
    const int target = kMenuImageTops[tag - 1] + kLiveSpotOffset;
    if (imgLiveSpot->y() == target) return;
    imgLiveSpot->move(imgLiveSpot->x(), target);
    SetTextColour(lblMenu[tag - 1], ColorFromBGR(colour::kHover));
}

void MainWindow::FormMouseMove() {
    imgHelp->setPixmap(imgHelp_Static);
    imgLiveSpot->hide();
    RestoreMenuCaption(-1);
}

void MainWindow::HideLiveSpotAndRestoreMenu() {
    imgLiveSpot->hide();
    RestoreMenuCaption(-1);
}

void MainWindow::imgLiveSpotClick() {
    for (int i = 0; i < 4; ++i) {
        if (imgLiveSpot->y() != kMenuImageTops[i] + kLiveSpotOffset) continue;
        switch (i) {
        case 0: imgMenu1Click(); break;
        case 1: imgMenu2Click(); break;
        case 2: imgMenu3Click(); break;
        default: imgMenu4Click(); break;
        }
        return;
    }
}

void MainWindow::imgMenu3Click() {
    ctx_.cues.Play(Cue::Open);
    if (ctx_.windows.about) ctx_.windows.about->exec();
}

void MainWindow::imgMenu4Click() {
    ctx_.cues.Play(Cue::Click);
    sbtnExitClick();
}

void MainWindow::sbtnExitClick() {
    // No question, and a pending task is not carried out; what was stored stays stored. exit(), not
    // quit(): quit() first asks every window to close and gives up when one refuses (ours goes to the
    // tray instead), while exit() ends every event loop, a dialog's own included, whatever is shown.
    QCoreApplication::exit(0);
}

void MainWindow::imgHelpClick() {
    const QString page = QString::fromStdString(ctx_.helpFilePath);
    if (page.isEmpty() || !QFileInfo::exists(page)) {
        ShowMessage(this, QMessageBox::Warning,
                    QStringLiteral("The help page could not be found. It should lie beside the program as "
                                   "\"Vesperon2.html\"."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        ShowMessage(this, QMessageBox::Warning,
                    QStringLiteral("No web browser could be started to show the help page:\n%1").arg(page));
    }
}

bool MainWindow::FormKeyDown(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_S:
        if (!alt) return false;
        imgMenu1Click();
        return true;
    case Qt::Key_N:
        if (!alt) return false;
        imgMenu2Click();
        return true;
    case Qt::Key_A:
        if (!alt) return false;
        imgMenu3Click();
        return true;
    case Qt::Key_F1:
        imgHelpClick();
        return true;
    default:
        return false;
    }
}

void MainWindow::tmrSystemTimeTimer() {
    if (Timer1.isActive()) return;  // the countdown writes the clock itself
    const DateTime now = ctx_.clock.Now();
    labelTime->setText(QString::fromStdString(LongTimeText(now, ctx_.locale)));
    labelTime->adjustSize();
    labelDate->setText(QString::fromStdString(SlashDateText(now)));
    labelDate->adjustSize();
    RealignLabels();
}

void MainWindow::tmrSplashTimer() {
    ++tmrSplashTag;
    if (tmrSplashTag == 1) {
        if (ctx_.windows.splash) ctx_.windows.splash->show();
    } else if (tmrSplashTag == 3) {
        tmrSplash.stop();
        if (ctx_.windows.splash) ctx_.windows.splash->hide();
        sbtnMinimizeClick();
        ReturnFreedMemory();
    }
}

void MainWindow::CloseSecondaryWindows() {
    const Windows& w = ctx_.windows;
    for (QDialog* dialog : std::initializer_list<QDialog*>{w.readMe, w.shortcuts, w.options, w.about}) {
        if (dialog && dialog->isVisible()) dialog->done(kModalCancel);
    }
}

void MainWindow::BringMainToFront() {
    if (!isVisible()) return;
    CloseSecondaryWindows();
    raise();
    // Through Xwayland the window cannot rise above Wayland windows, and the keyboard would go to a
    // window the user cannot see. On Wayland itself the request goes to the compositor (an
    // activation token where it has one), which decides; the desktop notification speaks anyway.
    if (!UnderXwayland()) activateWindow();
}

bool MainWindow::NoDialogOpen() const {
    const Windows& w = ctx_.windows;
    for (const QDialog* dialog :
         std::initializer_list<const QDialog*>{w.readMe, w.schedule, w.options, w.about, w.shortcuts}) {
        if (dialog && dialog->isVisible()) return false;
    }
    return true;
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!centredOnce_) {
        centredOnce_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    QWidget::showEvent(event);
    raise();
    // The clock rests while the window is hidden; bring it up to date at once.
    tmrSystemTimeTimer();
    tmrSystemTime.start();
}

void MainWindow::hideEvent(QHideEvent* event) {
    // The window system reports iconifying and the like as hide events while the window stays
    // shown; the clock rests only when the window is really hidden.
    if (!event->spontaneous()) tmrSystemTime.stop();
    QWidget::hideEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // Restored from the task bar by the user: no longer away.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)) {
        sentAway_ = false;
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request from the window manager sends the window to the tray; only Exit ends the program.
    event->ignore();
    sbtnMinimizeClick();
}

}  // namespace vesperon::ui
