/*
 * Moves frameless windows. DragStrip filters presses on the window and on the widgets given to
 * Watch. A left press inside the strip starts a window-manager move; where that is refused, it
 * starts a manual drag that follows later moves until the release. MoveOnScreen clamps a position
 * into a screen's available area, and UnderXwayland detects the X11 platform running under a
 * Wayland session.
 */
#include "ui/widgets/Placement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vesperon::ui {

bool UnderXwayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

DragStrip::DragStrip(QWidget* window, int height, const QWidget* firstButton)
    : QObject(window), window_(window), height_(height), firstButton_(firstButton) {
    window->installEventFilter(this);
}

void DragStrip::Watch(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->installEventFilter(this);
}

bool DragStrip::Hit(QPoint windowPos) const {
    // The limit is read from the button's present place on each test, so a press at exactly its
    // left edge is outside.
    return windowPos.y() < height_ && windowPos.x() < firstButton_->mapTo(window_, QPoint(0, 0)).x();
}

bool DragStrip::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // Presses on watched children are mapped to window coordinates before the test.
        const QPoint pos = widget->mapTo(window_, mouse->position().toPoint());
        if (!Hit(pos)) return false;
        // The window manager moves the window; where it cannot, we follow the pointer ourselves.
        QWindow* handle = window_->windowHandle();
        if (handle && handle->startSystemMove()) return true;
        manualDrag_ = true;
        // The offset is taken from the frame's top left, so later moves keep the pointer on the
        // same spot: a press at global (500, 300) on a frame at (400, 250) gives (100, 50).
        manualOffset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        // Moves and the release are eaten only during a manual drag; otherwise they pass on to the
        // control.
        if (manualDrag_) {
            window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - manualOffset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (manualDrag_) {
            manualDrag_ = false;
            return true;
        }
        return false;
    default: return false;
    }
}

void MoveOnScreen(QWidget* window, QPoint topLeft) {
    QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        // The upper bound never falls below the left edge, so a window wider than the area is
        // pinned to its left: an area from 0 to 1919 and a width of 300 allow x from 0 to 1620.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

}  // namespace vesperon::ui
