#pragma once

#include <QColor>
#include <QObject>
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
// It watches the control's focus and key events itself; the control asks Shown() when it paints.
class FocusCue final : public QObject {
public:
    explicit FocusCue(QWidget* control);
    void Show() { shown_ = true; }
    bool Shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusIn(const QFocusEvent* event);
    void FocusOut(const QFocusEvent* event);

    QWidget* control_;
    bool shown_ = false;
};

// Enter, Return or Space with no modifier (the keypad's aside): the keys that press a focused control.
bool IsPressKey(const QKeyEvent* event);

// The dotted rectangle of a focused control, one pixel inside box.
void DrawFocusRing(QPainter& painter, QRect box, QColor colour);

}  // namespace vesperon::ui
