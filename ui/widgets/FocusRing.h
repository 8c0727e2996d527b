#pragma once

#include <QColor>
#include <QRect>

class QFocusEvent;
class QKeyEvent;
class QPainter;
class QWidget;

namespace vesperon::ui {

// Whether a control shows that it has the keyboard focus. The windows are drawn as they were designed
// until the keyboard is used: a control shows its ring when the focus came by Tab or an access key, or
// when a key reached it, and shows it again when its window comes back to the front; a focus that a
// click or the program gave shows nothing, so a window used with the mouse looks exactly as before.
class FocusCue {
public:
    void FocusIn(const QFocusEvent* event, const QWidget* control);
    void FocusOut(const QFocusEvent* event);
    void KeyUsed() { shown_ = true; }
    void Show() { shown_ = true; }
    bool Shown(const QWidget* control) const;

private:
    bool shown_ = false;
};

// Enter, Return or Space with no modifier (the keypad's aside): the keys that press a focused control.
bool IsPressKey(const QKeyEvent* event);

// The dotted rectangle of a focused control, one pixel inside box.
void DrawFocusRing(QPainter& painter, QRect box, QColor colour);

}  // namespace vesperon::ui
