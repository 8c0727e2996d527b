#include "ui/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/Pictures.h"

namespace vesperon::ui {

SplashWindow::SplashWindow(AppContext& ctx)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    ctx.windows.splash = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    setFixedSize(224, 161);
    setCursor(Qt::WaitCursor);  // the hourglass; every control inherits it
    FormCreate();
}

void SplashWindow::FormCreate() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 224, 161);
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);

    Shape1 = new Shape(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, 224, 161);
    Shape1->SetNoBrush();
    Shape1->SetPen(ColorFromBGR(colour::kSplashFrame), 2);

    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 8, 198, 127);
    Image2->setScaledContents(true);
    Image2->setPixmap(pictures::Splash());

    Shape3 = new Shape(Panel1);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setGeometry(16, 80, 81, 65);
    Shape3->SetBrush(ColorFromBGR(colour::kHatch), Qt::CrossPattern);
    Shape3->SetNoPen();

    imgIcon = new QLabel(Panel1);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(39, 100, 32, 32);
    imgIcon->setAlignment(Qt::AlignCenter);
    imgIcon->setAttribute(Qt::WA_TranslucentBackground);
    imgIcon->setPixmap(pictures::AppIcon().pixmap(32, 32));

    Label1 = new QLabel(QStringLiteral("\u00A9 2026 Vesperon"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(LookFont(Face::Tahoma, 8));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(Label1, ColorFromBGR(colour::kSilver));
    Label1->move(94, 136);
    Label1->adjustSize();
}

void SplashWindow::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

}  // namespace vesperon::ui
