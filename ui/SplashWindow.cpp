#include "ui/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/Pictures.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    setFixedSize(224, 161);
    setCursor(Qt::WaitCursor);  // the hourglass; every control inherits it
    CreateControls();
}

void SplashWindow::CreateControls() {
    ui_.body = new QWidget(this);
    ui_.body->setObjectName(QStringLiteral("Panel1"));
    ui_.body->setGeometry(0, 0, 224, 161);
    // Without background filling, the black Window colour set in the palette below would never be
    // painted.
    ui_.body->setAutoFillBackground(true);
    QPalette black = ui_.body->palette();
    black.setColor(QPalette::Window, Qt::black);
    ui_.body->setPalette(black);

    ui_.frame = new Shape(ui_.body);
    ui_.frame->setObjectName(QStringLiteral("Shape1"));
    ui_.frame->setGeometry(0, 0, 224, 161);
    // The frame draws only its outline, so the picture inside it stays visible.
    ui_.frame->SetNoBrush();
    ui_.frame->SetPen(ColorFromBGR(colour::kSplashFrame), 2);

    ui_.picture = new QLabel(ui_.body);
    ui_.picture->setObjectName(QStringLiteral("Image2"));
    ui_.picture->setGeometry(16, 8, 198, 127);
    // The picture is stretched to the label's 198x127 area, whatever its own size.
    ui_.picture->setScaledContents(true);
    ui_.picture->setPixmap(pictures::Splash());

    // Created before the icon, so the icon, being a later sibling, is drawn above the hatching.
    ui_.iconHatch = new Shape(ui_.body);
    ui_.iconHatch->setObjectName(QStringLiteral("Shape3"));
    ui_.iconHatch->setGeometry(16, 80, 81, 65);
    ui_.iconHatch->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    ui_.iconHatch->SetNoPen();

    ui_.icon = new QLabel(ui_.body);
    ui_.icon->setObjectName(QStringLiteral("imgIcon"));
    ui_.icon->setGeometry(39, 100, 32, 32);
    ui_.icon->setAlignment(Qt::AlignCenter);
    ui_.icon->setAttribute(Qt::WA_TranslucentBackground);
    ui_.icon->setPixmap(pictures::AppIcon().pixmap(32, 32));

    ui_.copyrightLabel = new QLabel(QStringLiteral("\u00A9 2026 Vesperon"), ui_.body);
    ui_.copyrightLabel->setObjectName(QStringLiteral("Label1"));
    ui_.copyrightLabel->setFont(LookFont(Face::Tahoma, 8));
    ui_.copyrightLabel->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(ui_.copyrightLabel, ColorFromBGR(colour::kSilver));
    ui_.copyrightLabel->move(94, 136);
    // Sized after the font is set, so the label's width matches the text in Tahoma 8.
    ui_.copyrightLabel->adjustSize();
}

void SplashWindow::showEvent(QShowEvent* event) {
    FitWindow(this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Aligns the two centres. On a 1920x1080 screen at the origin, the screen centre is
        // (959,539) and the window's is (111,80), so the window moves to (848,459). With no
        // primary screen the position stays unchanged.
        move(screen->geometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

}  // namespace vesperon::ui
