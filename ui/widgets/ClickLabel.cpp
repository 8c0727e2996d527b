#include "ui/widgets/ClickLabel.h"

#include <algorithm>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vesperon::ui {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickLabel::SetPicture(const QPixmap& picture, bool stretch) {
    setScaledContents(stretch);
    setAlignment(Qt::AlignCenter);
    setPixmap(picture);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedInside_ = true;
        emit pressed();
    }
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    // Taken here, so the window beneath does not see it as a move over its background.
    event->accept();
    emit hovered();
}

void ClickLabel::enterEvent(QEnterEvent* event) {
    emit hovered();
    QLabel::enterEvent(event);
}

void ClickLabel::SetUnderlinedLetter(int index) {
    if (underlined_ == index) return;
    underlined_ = index;
    update();
}

// One underline drawn here keeps the label plain text: rich text would build a text document for it.
void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    const QString caption = text();
    if (underlined_ < 0 || underlined_ >= caption.size()) return;
    const QFontMetrics metrics(font());
    const QRect box = contentsRect();
    // Where QLabel puts one line of plain text: at the left, centred from top to bottom.
    const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    const int left = box.left() + metrics.horizontalAdvance(caption.left(underlined_));
    const int width = metrics.horizontalAdvance(caption.at(underlined_));
    QPainter painter(this);
    painter.fillRect(left, baseline + metrics.underlinePos(), width, std::max(1, metrics.lineWidth()),
                     palette().color(QPalette::WindowText));
}

}  // namespace vesperon::ui
