#include "ui/widgets/FocusRing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace vesperon::ui {

FocusCue::FocusCue(QWidget* control) : control_(control) { control->installEventFilter(this); }

bool FocusCue::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::FocusIn: FocusIn(static_cast<QFocusEvent*>(event)); break;
    case QEvent::FocusOut: FocusOut(static_cast<QFocusEvent*>(event)); break;
    case QEvent::KeyPress:
        shown_ = true;
        control_->update();
        break;
    default: break;
    }
    return false;  // the control handles every event as before
}

void FocusCue::FocusIn(const QFocusEvent* event) {
    // A dialog that comes up tells its focused control of a Tab focus that did not happen; the
    // control does not have the focus then.
    if (!control_->hasFocus()) return;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: shown_ = true; break;
    default: break;
    }
}

void FocusCue::FocusOut(const QFocusEvent* event) {
    // Another window or a menu in front takes the focus for a while; it comes back the same way.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) shown_ = false;
}

bool FocusCue::Shown() const { return shown_ && control_->hasFocus(); }

bool IsPressKey(const QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

void DrawFocusRing(QPainter& painter, QRect box, QColor colour) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace vesperon::ui
