/*
 * Builds the start-up splash, a black, borderless, top-most window with no parent, and centres it
 * on the primary screen each time it is shown.
 */
#include "ui/formSplash.h"

#include <QGuiApplication>
#include <QScreen>

namespace vesperon::ui {

TfrmSplash::TfrmSplash(AppContext& ctx)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    ctx.windows.frmSplash = this;
    setFixedSize(224, 161);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}

void TfrmSplash::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // With no primary screen, the window keeps its position.
        move(screen->geometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

}  // namespace vesperon::ui
