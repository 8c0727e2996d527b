#include "ui/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include "engine/Countdown.h"
#include "engine/DateTimeText.h"
#include "ui/AboutWindow.h"
#include "ui/MessageBox.h"
#include "ui/OptionsDialog.h"
#include "ui/Pictures.h"
#include "ui/ReadMeWindow.h"
#include "ui/ScheduleDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SplashWindow.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/ReadOut.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {

Q_DECLARE_LOGGING_CATEGORY(lcTray)  // MainWindowTray.cpp
namespace {

constexpr int kDesignWidth = 360;
constexpr int kVisibleHeight = 211;
constexpr int kLiveSpotOffset = 18;
// Not beside any entry, so the first hover over any entry lights its label.
constexpr int kLiveSpotFirstTop = 40;
constexpr std::array<int, 4> kMenuPlateTops{40, 72, 104, 136};
constexpr std::array<int, 4> kMenuLabelTops{50, 84, 115, 148};
// TRANSLATORS: the main window's menu: open the schedule dialog, the options, the About window (the
// fourth entry, Close, ends the program).
constexpr std::array<const char*, 4> kMenuCaptions{N_("Schedule"), N_("Options"), N_("About"), nullptr};
// The underlined letters of the classic captions, the Alt keys: the first such letter of the caption
// is underlined, in any language ('\0': none).
constexpr std::array<char, 4> kMenuAccessLetters{'s', 'n', 'a', '\0'};
const QString kWindowTitle = QStringLiteral("Vesperon 2.1");

QString MenuCaption(std::size_t i) {
    // TRANSLATORS: the main window's menu entry that ends the program (as Exit in the tray menu does).
    return kMenuCaptions[i] ? QTr(kMenuCaptions[i]) : QTrC("main menu", "Close");
}

QWidget* MakePanel(QWidget* parent, const char* name, QRect geometry) {
    auto* panel = MakeControl<Panel>(parent, name, geometry);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    panel->setMouseTracking(true);
    return panel;
}

FlatButton* MakeFlatButton(QWidget* parent, const char* name, const QString& caption, const QString& spoken,
                           QRect geometry) {
    auto* button = new FlatButton(caption, spoken, parent);
    button->setFocusPolicy(Qt::TabFocus);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

MainWindow::MainWindow(AppContext& ctx) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(ctx) {
    SetAccessibleRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kWindowTitle);
    // Set apart from the title: a minimised window would otherwise be read by its (empty) icon text.
    setAccessibleName(kWindowTitle);
    ctx_.windows.main = this;
    CreateControls();
    ConnectControls();
    SetUpAtCreation();
    SetUpTaskControls();
    SetUpKeyboard();
    ReserveRunningTexts();
    FitTranslated();
    LoadStoredTask();
}

// The texts the task row and the warning show in turn while the program runs: the window is fitted
// once for the widest, so it never changes its size under the user's pointer while a task counts
// down. (A program's name or an idle rule's count has no widest; those rows take what room is left.)
void MainWindow::ReserveRunningTexts() {
    QStringList captions;
    QStringList statuses{QTr("< not set >"), QTr("< cancelled >"), QTr("< cancelled... >"), QTr("< error >")};
    QStringList warnings;
    for (TaskAction action = kActionShutdown; action <= kActionLock; ++action) {
        if (const auto caption = ActionCaption(action)) captions << QString::fromStdString(*caption);
        if (const std::string status = CarriedOutStatus(action); !status.empty()) {
            statuses << QString::fromStdString(status);
        }
        warnings << QString::fromStdString(WarningText(action, 1)).remove(QLatin1Char('\r'));
    }
    ReserveTexts(ui_.taskCaption, captions);
    ReserveTexts(ui_.dueTimeLabel, statuses);
    ReserveTexts(ui_.warningLabel, warnings);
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
    Controls& c = ui_;

    c.titleBar = MakeTitleBar(this, {0, 0, 361, 24});
    c.titleRule = new Bevel(this, Bevel::Kind::BottomLine);
    c.titleRule->setObjectName(QStringLiteral("Bevel1"));
    c.titleRule->setGeometry(0, 23, 361, 1);
    c.titleIcon = MakeControl<ClickLabel>(this, "imgIcon", {6, 3, 32, 17});
    c.titleLabel = MakeLabel(this, "Label2", {45, 8}, kWindowTitle, LookFont(Face::SansSerif, 8, true), colour::kWhite);

    c.menuFrame = MakeFrame(this, "Shape1", {8, 36, 113, 139});
    for (int i = 0; i < 4; ++i) {
        const QByteArray plateName = "imgMenu" + QByteArray::number(i + 1);
        const QByteArray labelName = "lblMenu" + QByteArray::number(i + 1);
        c.menuPlates[i] = MakeControl<ClickLabel>(this, plateName.constData(), {16, kMenuPlateTops[i], 97, 36});
        c.menuPlates[i]->setCursor(Qt::PointingHandCursor);
        c.menuPlates[i]->setScaledContents(true);
        c.menuLabels[i] =
            MakeLabel(this, labelName.constData(), {32, kMenuLabelTops[i]}, MenuCaption(i), arialBold, colour::kLink);
        const QChar letter = QLatin1Char(kMenuAccessLetters[i]);
        c.menuLabels[i]->SetUnderlinedLetter(
            letter.isNull() ? -1 : c.menuLabels[i]->text().indexOf(letter, 0, Qt::CaseInsensitive));
        c.menuLabels[i]->setCursor(Qt::PointingHandCursor);
        // The entry's number, as the classic controls carried it (nothing here reads it back).
        c.menuPlates[i]->setProperty("Tag", i + 1);
        c.menuLabels[i]->setProperty("Tag", i + 1);
    }
    c.liveSpot = MakeControl<ClickLabel>(this, "imgLiveSpot", {88, kLiveSpotFirstTop, 25, 17});
    c.liveSpot->SetPicture(pictures::LiveSpot(), false);
    c.liveSpot->setCursor(Qt::PointingHandCursor);

    c.taskFrame = MakeFrame(this, "Shape2", {128, 36, 225, 93});
    c.dueRowPlate = MakeControl<ClickLabel>(this, "Image2", {202, 48, 145, 30});
    c.dueRowPlate->SetPicture(pictures::RowPlate(), true);
    c.clockRowPlate = MakeControl<ClickLabel>(this, "Image6", {202, 88, 145, 30});
    c.clockRowPlate->SetPicture(pictures::RowPlate(), true);
    c.taskCaption = MakeLabel(this, "labelTask", {138, 56}, QTr("Shutdown:"), arialBold, colour::kWhite);
    // TRANSLATORS: the caption of the main window's clock row; little room (about 60 pixels).
    c.clockCaption = MakeLabel(this, "Label4", {138, 96}, QTr("Time:"), arialBold, colour::kWhite);
    c.dueTimeLabel = MakeLabel(this, "labelShutdownTime", {214, 56}, QString(), sans, colour::kWhite);
    c.dueDateLabel = MakeLabel(this, "labelShutdownDate", {214, 56}, QString(), sans, colour::kSilver);
    c.clockTimeLabel = MakeLabel(this, "labelTime", {214, 96}, QString(), sans, colour::kWhite);
    c.clockDateLabel = MakeLabel(this, "labelDate", {214, 96}, QString(), sans, colour::kSilver);
    c.blinker = new Shape(this, Shape::Kind::Circle);
    c.blinker->setObjectName(QStringLiteral("shpBlinker"));
    c.blinker->setGeometry(341, 57, 8, 10);
    c.blinker->SetBrush(ColorFromBGR(colour::kBlinker));
    c.blinker->SetNoPen();
    c.blinker->hide();

    c.statusRule = MakeFrame(this, "Shape4", {0, 183, 361, 1});
    c.statusFiller = MakeControl<ClickLabel>(this, "Label3", {176, 184, 161, 25});
    c.helpButton = MakeControl<ClickLabel>(this, "imgHelp", {338, 188, 19, 19});
    c.helpButton->setCursor(Qt::PointingHandCursor);
    c.helpButton->setToolTip(QTr("Help (F1)"));

    c.logoPanel = MakePanel(this, "panelAppLogo", {128, 136, 225, 41});
    // Only the hatch and the logo text reset the menu; the panel's own edge does nothing.
    c.logoPanel->setAttribute(Qt::WA_NoMousePropagation);
    c.logoHatch = MakeControl<Shape>(c.logoPanel, "Shape3", {-8, 5, 233, 36});
    c.logoHatch->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    c.logoHatch->SetNoPen();
    c.logoLabel = MakeLabel(c.logoPanel, "Label6", {20, 9}, QStringLiteral("VESPERON"),
                            LookFont(Face::SansSerif, 14, true), colour::kLogo);

    c.warningPanel = MakePanel(this, "panelWarning", {128, 136, 225, 45});
    c.warningPanel->setAttribute(Qt::WA_NoMousePropagation);
    c.warningBox = MakeControl<Shape>(c.warningPanel, "shapeWarning", {0, 0, 225, 45});
    c.warningBox->SetBrush(ColorFromBGR(colour::kTitle));
    c.warningBox->SetPen(ColorFromBGR(colour::kFrame));
    c.warningLabel = MakeLabel(c.warningPanel, "labelWarning", {8, 5}, QString(), LookFont(Face::SansSerif, 8, true),
                               colour::kWhite);
    c.warningLabel->setFixedWidth(160);
    c.warningLabel->setMinimumHeight(34);
    c.warningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.cancelLink =
        // TRANSLATORS: the warning's link that cancels the task; little room (about 45 pixels).
        MakeLabel(c.warningPanel, "labelCancel", {176, 25}, QTrC("warning", "Cancel"), arialBold, colour::kLink);
    c.cancelLink->setCursor(Qt::PointingHandCursor);
    c.warningPanel->hide();

    c.statusPanel = MakePanel(this, "panelStatusbar", {1, 188, 336, 18});
    c.remainingCaption =
        // TRANSLATORS: "Remaining time:", shortened; the status bar's caption, about 60 pixels wide.
        MakeLabel(c.statusPanel, "Label5", {8, 2}, QTr("Rem. time:"), arialBold, colour::kSilver);
    c.remainingLabel = MakeLabel(c.statusPanel, "labelTimeLeft", {72, 2}, QString(), sans, colour::kSilver);
    c.statusPanel->hide();
    c.remainingLine =
        new ReadOut(c.statusPanel, "remainingLine", {4, 0, 328, 18}, [this] { return RemainingLineText(); });

    c.taskLine = new ReadOut(this, "taskLine", {134, 48, 214, 30}, [this] { return TaskLineText(); });
    c.clockLine = new ReadOut(this, "clockLine", {134, 88, 214, 30}, [this] { return ClockLineText(); });
    c.announcer = new Announcer(this);
    // Made after the rest, so Tab reaches them last (nothing lies under them but the title strip).
    c.minimiseButton = MakeFlatButton(this, "sbtnMinimize", QString(QChar(0x2013)), QTr("Minimize"), {320, 4, 17, 17});
    // TRANSLATORS: the title strip's button and the tray menu's entry that end the program.
    c.exitButton = MakeFlatButton(this, "sbtnExit", QStringLiteral("X"), QTr("Exit"), {340, 4, 17, 17});

    c.border = new Bevel(this, Bevel::Kind::Box);
    c.border->setObjectName(QStringLiteral("bevelBorder"));

    countdownTimer_.setObjectName(QStringLiteral("Timer1"));
    countdownTimer_.setInterval(1000);
    countdownTimer_.setTimerType(Qt::PreciseTimer);
    splashTimer_.setObjectName(QStringLiteral("tmrSplash"));
    splashTimer_.setInterval(1000);
    clockTimer_.setObjectName(QStringLiteral("tmrSystemTime"));
    clockTimer_.setInterval(1000);
}

void MainWindow::ConnectControls() {
    const Controls& c = ui_;
    ConnectMenu();
    for (Shape* shape : {c.menuFrame, c.taskFrame, c.logoHatch, c.statusRule}) {
        connect(shape, &Shape::hovered, this, &MainWindow::PointerOverBackground);
    }
    for (ClickLabel* label : {c.statusFiller, c.remainingCaption, c.logoLabel, c.remainingLabel}) {
        connect(label, &ClickLabel::hovered, this, &MainWindow::PointerOverBackground);
    }
    OnPointerMove(c.statusPanel, [this] { PointerOverBackground(); });
    OnPointerMove(this, [this] { PointerOverBackground(); });
    connect(c.helpButton, &ClickLabel::hovered, this, [this] { ui_.helpButton->setPixmap(pictures::HelpLive()); });
    connect(c.helpButton, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(c.helpButton, &ClickLabel::clicked, this, &MainWindow::OpenHelp);
    connect(c.exitButton, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(c.exitButton, &FlatButton::clicked, this, &MainWindow::ExitProgram);
    connect(c.minimiseButton, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(c.minimiseButton, &FlatButton::clicked, this, &MainWindow::SendToTray);

    auto* drag = new DragStrip(this, 24, c.minimiseButton);
    drag->Watch({c.titleBar, c.titleIcon, c.titleLabel});
    new KeyPreview(this, [this](QKeyEvent* event) { return OnKey(event); });

    connect(&countdownTimer_, &QTimer::timeout, this, &MainWindow::OnCountdownTick);
    connect(&splashTimer_, &QTimer::timeout, this, &MainWindow::OnSplashTick);
    connect(&clockTimer_, &QTimer::timeout, this, &MainWindow::ShowClock);
}

void MainWindow::ConnectMenu() {
    for (int i = 0; i < 4; ++i) {
        const int entry = i + 1;
        for (ClickLabel* control : {ui_.menuPlates[i], ui_.menuLabels[i]}) {
            connect(control, &ClickLabel::hovered, this, [this, entry] { HoverMenuEntry(entry); });
            connect(control, &ClickLabel::clicked, this, [this, entry] { RunMenuEntry(entry); });
        }
    }
    connect(ui_.liveSpot, &ClickLabel::clicked, this, [this] { RunMenuEntry(hoveredEntry_); });
}

// What the window is when it has been made, before the stored task is read.
void MainWindow::SetUpAtCreation() {
    const Controls& c = ui_;
    QApplication::setWindowIcon(pictures::AppIcon());
    setWindowIcon(pictures::AppIcon());
    CreateTray();
    splashTimer_.start();
    setFixedHeight(kVisibleHeight);
    c.border->setGeometry(rect());
    c.dueTimeLabel->setText(QTr("< not set >"));
    c.dueTimeLabel->adjustSize();
    // Stretching the square icon into the 32 by 17 box would squash it: it is scaled to the box's
    // height and centred instead.
    c.titleIcon->SetPicture(pictures::AppIcon().pixmap(QSize(17, 17), devicePixelRatio()), false);
    c.liveSpot->hide();
    c.helpButton->setPixmap(pictures::HelpStatic());
    c.statusFiller->raise();
    // Panels are drawn above the plain controls, as the window was designed.
    c.statusPanel->raise();
    c.logoPanel->raise();
    c.warningPanel->raise();
    c.border->raise();
    for (ClickLabel* plate : c.menuPlates) plate->setPixmap(pictures::ButtonPlate());
}

// The entry under the pointer: the live spot beside it and its caption lit, every other caption at rest.
void MainWindow::HoverMenuEntry(int entry) {
    if (ui_.liveSpot->isHidden()) ui_.liveSpot->show();
    if (entry >= 1 && entry <= 4 && entry != hoveredEntry_) {
        hoveredEntry_ = entry;
        ui_.liveSpot->move(ui_.liveSpot->x(), kMenuPlateTops[entry - 1] + kLiveSpotOffset);
        SetTextColour(ui_.menuLabels[entry - 1], ColorFromBGR(colour::kHover));
    }
    for (int i = 0; i < 4; ++i) {
        if (i + 1 != entry) SetTextColour(ui_.menuLabels[i], ColorFromBGR(colour::kLink));
    }
}

// The spot keeps its place while hidden: the next hover over the same entry lights nothing new.
void MainWindow::RestMenu() {
    ui_.liveSpot->hide();
    for (ClickLabel* label : ui_.menuLabels) SetTextColour(label, ColorFromBGR(colour::kLink));
}

void MainWindow::PointerOverBackground() {
    ui_.helpButton->setPixmap(pictures::HelpStatic());
    RestMenu();
}

void MainWindow::RunMenuEntry(int entry) {
    switch (entry) {
    case 1: OpenSchedule(); break;
    case 2: OpenOptions(); break;
    case 3: OpenAbout(); break;
    case 4: CloseFromMenu(); break;
    default: break;
    }
}

void MainWindow::OpenAbout() {
    ctx_.cues.Play(Cue::Open);
    if (AboutWindow* about = ctx_.windows.about.Get()) about->exec();
}

void MainWindow::CloseFromMenu() {
    ctx_.cues.Play(Cue::Click);
    ExitProgram();
}

void MainWindow::ExitProgram() {
    // No question, and a pending task is not carried out; what was stored stays stored. exit(), not
    // quit(): quit() first asks every window to close and gives up when one refuses (ours goes to the
    // tray instead), while exit() ends every event loop, a dialog's own included, whatever is shown.
    QCoreApplication::exit(0);
}

void MainWindow::OpenHelp() {
    const QString page = QString::fromStdString(ctx_.helpFilePath);
    if (page.isEmpty() || !QFileInfo::exists(page)) {
        ShowMessage(this, QMessageBox::Warning,
                    QTr("The help page could not be found. It should lie beside the program as "
                        "\"Vesperon2.html\"."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        ShowMessage(this, QMessageBox::Warning,
                    QTr("No web browser could be started to show the help page:\n%1").arg(page));
    }
}

void MainWindow::ShowClock() {
    if (countdownTimer_.isActive()) return;  // the countdown writes the clock itself
    const DateTime now = ctx_.clock.Now();
    ui_.clockTimeLabel->setText(QString::fromStdString(LongTimeText(now, ctx_.locale)));
    ui_.clockTimeLabel->adjustSize();
    ui_.clockDateLabel->setText(QString::fromStdString(SlashDateText(now)));
    ui_.clockDateLabel->adjustSize();
    RealignLabels();
    ShowIdleTime();
}

void MainWindow::OnSplashTick() {
    ++splashTicks_;
    if (splashTicks_ == 1) {
        if (SplashWindow* splash = ctx_.windows.splash.Get()) splash->show();
    } else if (splashTicks_ == 3) {
        splashTimer_.stop();
        ctx_.windows.splash.Release();  // shown once a session
        SendToTray();
        // Start-up leaves much of the heap free but kept (font set-up, picture decoding, the
        // splash); the program then sits in the tray for hours, so those pages go back once.
        if (ctx_.returnFreedMemory) ctx_.returnFreedMemory();
    }
}

void MainWindow::CloseSecondaryWindows() {
    const Windows& w = ctx_.windows;
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{w.readMe.Made(), w.shortcuts.Made(), w.options.Made(), w.about.Made()}) {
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
    for (const QDialog* dialog : std::initializer_list<const QDialog*>{
             w.readMe.Made(), w.schedule.Made(), w.options.Made(), w.about.Made(), w.shortcuts.Made()}) {
        if (dialog && dialog->isVisible()) return false;
    }
    return true;
}

// English keeps the window exactly as drawn, where a long status already reaches onto the row's
// plate; a translation grows it for its own words.
void MainWindow::FitTranslated() {
    if (QTr("< not set >") != QLatin1String("< not set >")) FitWindow(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    // Again for what was set after it was made (the stored task's caption); nothing moves when it fits.
    FitTranslated();
    if (!centredOnce_) {
        centredOnce_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    QWidget::showEvent(event);
    raise();
    // The clock (and the idle time) rest while the window is hidden; bring them up to date at once.
    if (idleSource_) idleSource_->Follow(true);
    ShowClock();
    clockTimer_.start();
}

void MainWindow::hideEvent(QHideEvent* event) {
    // The window system reports iconifying and the like as hide events while the window stays
    // shown; the clock rests only when the window is really hidden.
    if (!event->spontaneous()) {
        clockTimer_.stop();
        if (idleSource_) idleSource_->Follow(false);
    }
    QWidget::hideEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // Restored from the task bar by the user: no longer away. Sent away while no window manager ran,
    // the window could not be minimised, and the one that comes (a shell started after the program at
    // login) takes it in as shown: that is no one's wish to have it open.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)) {
        if (sentAway_ && awayWithoutWindowManager_) {
            qCDebug(lcTray) << "a window manager came and took the window in as shown: still away";
        } else {
            qCDebug(lcTray) << "restored from minimised by the window system: no longer away";
            sentAway_ = false;
        }
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request from the window manager sends the window to the tray; only Exit ends the program.
    event->ignore();
    SendToTray();
}

}  // namespace vesperon::ui
