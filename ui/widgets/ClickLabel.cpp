#include "ui/widgets/ClickLabel.h"

#include <algorithm>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Accessible.h"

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
    const bool click =
        pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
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
    const bool underline = underlined_ >= 0 && underlined_ < caption.size();
    const bool ring = IsControl() && focusCue_.Shown();
    if (!underline && !ring) return;
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    if (underline) {
        const QFontMetrics metrics(font());
        const QRect box = contentsRect();
        // Where QLabel puts one line of plain text: at the left, centred from top to bottom.
        const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        const int left = box.left() + metrics.horizontalAdvance(caption.left(underlined_));
        const int width = metrics.horizontalAdvance(caption.at(underlined_));
        painter.fillRect(left, baseline + metrics.underlinePos(), width, std::max(1, metrics.lineWidth()), ink);
    }
    if (ring) DrawFocusRing(painter, rect(), pixmap().isNull() ? ink : QColor(Qt::white));
}

void ClickLabel::SetControl(QAccessible::Role role, const QString& name, const QString& keys) {
    InstallAccessibility();
    role_ = role;
    name_ = name;
    keys_ = keys;
    setFocusPolicy(Qt::TabFocus);
}

QString ClickLabel::ControlName() const {
    if (!name_.isEmpty()) return name_;
    QString caption = text();
    return caption.remove(QLatin1Char('&')).trimmed();
}

bool ClickLabel::ActsOnKey(const QKeyEvent* event) const { return IsControl() && IsPressKey(event); }

void ClickLabel::Activate() {
    emit pressed();
    emit clicked();
}

void ClickLabel::ShowFocus() {
    focusCue_.Show();
    update();
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (ActsOnKey(event) && !event->isAutoRepeat()) {
        event->accept();
        Activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

// QLabel's own focus handling is passed by: it would turn the plain text into a text document, drawn
// differently.
void ClickLabel::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

void ClickLabel::focusOutEvent(QFocusEvent* event) { QWidget::focusOutEvent(event); }

}  // namespace vesperon::ui
