#pragma once

#include <QToolButton>

namespace vesperon::ui {

// The flat title-strip buttons ("x", "X", the en dash): white Arial 8 pt bold. The pointer moving
// over one is not a move over the window's background.
class FlatButton : public QToolButton {
    Q_OBJECT
public:
    FlatButton(const QString& caption, QWidget* parent = nullptr);

signals:
    void mouseDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};


// A dialog's exit button "x" on its title strip, as "sbtnExit".
FlatButton* MakeExitButton(QWidget* window, QRect geometry);

}  // namespace vesperon::ui
