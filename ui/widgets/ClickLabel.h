#pragma once

#include <QAccessible>
#include <QLabel>

#include "ui/widgets/FocusRing.h"
#include "ui/widgets/Style.h"

class QKeyEvent;

namespace vesperon::ui {

// A label or picture that reports presses, clicks, double clicks and the pointer moving over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);
    // For pictures: stretched to the box, or shown at its own size in the centre.
    void SetPicture(const QPixmap& picture, bool stretch);
    // Underlines the letter at that place of the (plain, one-line) text, as a classic caption shows
    // its access key; -1 for none.
    void SetUnderlinedLetter(int index);
    int UnderlinedLetter() const { return underlined_; }

    // Makes the label a control of its own, drawn as before: Tab reaches it (a click does not take
    // the focus), Enter and Space act as a click, and screen readers see it as `role` (a push
    // button or a link) with a press action, named by its caption or by `name` where the caption
    // does not say it (a picture). `keys` is its shortcut as a screen reader says it ("Alt+S").
    void SetControl(QAccessible::Role role, const QString& name = {}, const QString& keys = {});
    bool IsControl() const { return role_ != QAccessible::NoRole; }
    QAccessible::Role ControlRole() const { return role_; }
    QString ControlName() const;
    QString ControlKeys() const { return keys_; }
    // The keys that act on a focused control as a click does.
    bool ActsOnKey(const QKeyEvent* event) const;
    // What a click does: pressed(), then clicked().
    void Activate();
    // The focus ring shows although the focus did not come from the keyboard.
    void ShowFocus();

signals:
    void pressed();
    void clicked();
    void doubleClicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool pressedInside_ = false;
    int underlined_ = -1;
    QAccessible::Role role_ = QAccessible::NoRole;
    QString name_;
    QString keys_;
    FocusCue focusCue_{this};
};

// A transparent label at a place, sized to its text.
template <typename T = ClickLabel>
T* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text, const QFont& font,
             quint32 bgr = colour::kWhite) {
    auto* label = new T(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setText(text);
    label->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(label, ColorFromBGR(bgr));
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace vesperon::ui
