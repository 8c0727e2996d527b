#include "ui/widgets/FlatButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {

FlatButton::FlatButton(const QString& caption, const QString& accessibleName, QWidget* parent) : QToolButton(parent) {
    InstallAccessibility();
    setText(caption);
    setAccessibleName(accessibleName);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    setFont(LookFont(Face::Arial, 8, true));
}

// Drawn here rather than through a style sheet, which would bring the whole style-sheet engine into
// memory for three colours.
void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown()) painter.fillRect(rect(), QColor(64, 32, 0));
    if (underMouse()) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (focusCue_.Shown()) DrawFocusRing(painter, rect().adjusted(1, 1, -1, -1), Qt::white);
}

void FlatButton::enterEvent(QEnterEvent* event) {
    update();
    QToolButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    update();
    QToolButton::leaveEvent(event);
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit mouseDown();
    QToolButton::mousePressEvent(event);
}

// Enter presses as Space does; both act at once, as the labels that act as buttons do.
void FlatButton::keyPressEvent(QKeyEvent* event) {
    if (IsPressKey(event)) {
        event->accept();
        if (event->isAutoRepeat()) return;
        emit mouseDown();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void FlatButton::keyReleaseEvent(QKeyEvent* event) {
    // Space was taken on its press: the button's own release would click a second time.
    if (IsPressKey(event)) {
        event->accept();
        return;
    }
    QToolButton::keyReleaseEvent(event);
}

FlatButton* MakeExitButton(QWidget* window, QRect geometry) {
    // TRANSLATORS: the dialogs' close button in the title strip, for screen readers.
    auto* button = new FlatButton(QStringLiteral("x"), QTrC("window button", "Close"), window);
    button->setObjectName(QStringLiteral("sbtnExit"));
    button->setGeometry(geometry);
    return button;
}

}  // namespace vesperon::ui
