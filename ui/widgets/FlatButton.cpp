#include "ui/widgets/FlatButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Style.h"

namespace vesperon::ui {

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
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

FlatButton* MakeExitButton(QWidget* window, QRect geometry) {
    auto* button = new FlatButton(QStringLiteral("x"), window);
    button->setObjectName(QStringLiteral("sbtnExit"));
    button->setGeometry(geometry);
    return button;
}

}  // namespace vesperon::ui
