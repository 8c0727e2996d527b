#pragma once

#include <QLabel>

#include "ui/widgets/Style.h"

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

private:
    bool pressedInside_ = false;
    int underlined_ = -1;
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
