#pragma once

#include <QToolButton>

#include "ui/widgets/FocusRing.h"

namespace vesperon::ui {

// The flat title-strip buttons ("x", "X", the en dash): white Arial 8 pt bold. The pointer moving
// over one is not a move over the window's background. Given the Tab focus (never the click focus: a
// click must not take the focus from the control the user was in), Enter and Space press them. Their
// glyphs say nothing to a screen reader: each is given an accessible name.
class FlatButton : public QToolButton {
    Q_OBJECT
public:
    FlatButton(const QString& caption, const QString& accessibleName, QWidget* parent = nullptr);

signals:
    // A press by the mouse or the keyboard (the moment of the click cue).
    void mouseDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    FocusCue focusCue_{this};
};

// A dialog's exit button "x" on its title strip, as "sbtnExit".
FlatButton* MakeExitButton(QWidget* window, QRect geometry);

}  // namespace vesperon::ui
