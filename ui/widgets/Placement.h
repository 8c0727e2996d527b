#pragma once

#include <initializer_list>

#include <QObject>
#include <QPoint>

class QWidget;

namespace vesperon::ui {

// Drags the window when the user presses on its title strip: a press above `height` and left of the
// first of the strip's buttons, `firstButton` (window coordinates, both strict), moves the window
// through the window manager. The limit follows the button when a fit moves it on.
class DragStrip : public QObject {
    Q_OBJECT
public:
    DragStrip(QWidget* window, int height, const QWidget* firstButton);
    // Presses on these widgets are tested too (they cover the strip).
    void Watch(std::initializer_list<QWidget*> widgets);
    bool Hit(QPoint windowPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int height_;
    const QWidget* firstButton_;
    QPoint manualOffset_;
    bool manualDrag_ = false;
};

// Places a window at a screen position, kept fully on the screen it falls on.
void MoveOnScreen(QWidget* window, QPoint topLeft);

// The X11 platform through Xwayland: a window cannot rise above Wayland windows there, and activating
// one may give the keyboard to a window the user cannot see.
bool UnderXwayland();

}  // namespace vesperon::ui
