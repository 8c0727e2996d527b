#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace vesperon::ui {

// Colours are given as 0x00BBGGRR numbers (red in the low byte).
QColor ColorFromBGR(quint32 value);

namespace colour {
inline constexpr quint32 kTitle = 16512;      // title strips, resting warning frame
inline constexpr quint32 kLink = 27865;       // link labels at rest
inline constexpr quint32 kHover = 3644415;    // link label under the pointer; warning flash
inline constexpr quint32 kFrame = 3434857;    // frames and separator lines
inline constexpr quint32 kBlinker = 8454143;  // the blinker dot
inline constexpr quint32 kHatch = 4802889;    // cross-hatch behind logos
inline constexpr quint32 kLogo = 4210816;     // logo text of the main window
inline constexpr quint32 kTab = 23479;        // caption tabs of the dialogs' frames
inline constexpr quint32 kSplashFrame = 2185905;
inline constexpr quint32 kSilver = 0xC0C0C0;
inline constexpr quint32 kWhite = 0xFFFFFF;
inline constexpr quint32 kMaroon = 0x000080;
}  // namespace colour

// The faces the windows were drawn with, mapped to the nearest installed ones.
enum class Face { SansSerif, Arial, Trebuchet, Tahoma };
// Sizes are points at 96 pixels per inch, so the windows look the same at any screen density.
QFont LookFont(Face face, int points, bool bold = false);

// Sets a label's text colour, only when it differs from the present one.
void SetTextColour(QLabel* label, QColor colour);
QColor TextColour(const QLabel* label);

// A child control with its object name and place.
template <typename T>
T* MakeControl(QWidget* parent, const char* name, QRect geometry) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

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

// Filled or outlined rectangles, circles and lines.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle };
    explicit Shape(QWidget* parent = nullptr, Kind kind = Kind::Rectangle);
    void SetBrush(QColor colour, Qt::BrushStyle style = Qt::SolidPattern);
    void SetNoBrush();
    void SetPen(QColor colour, int width = 1);
    void SetNoPen();
    QColor BrushColour() const { return brushColour_; }
    Qt::BrushStyle BrushStyle() const { return brushStyle_; }
    // The outline's colour, or an invalid colour when the shape has no outline.
    QColor PenColour() const { return pen_ ? penColour_ : QColor(); }

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    Kind kind_;
    QColor brushColour_;
    Qt::BrushStyle brushStyle_ = Qt::NoBrush;
    QColor penColour_ = Qt::black;
    int penWidth_ = 1;
    bool pen_ = true;
};

// A raised bevel: a frame round the whole box (light top and left, dark bottom and right), or a line
// along its bottom (light above dark; a one-pixel-high line shows only the dark one).
class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Box, BottomLine };
    explicit Bevel(QWidget* parent = nullptr, Kind kind = Kind::Box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};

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

// Link buttons of one window: a picture and a label over it that run the same command.
// The label under the pointer turns the hover colour and the others go back to the link colour.
class LinkGroup : public QObject {
    Q_OBJECT
public:
    explicit LinkGroup(QObject* parent = nullptr) : QObject(parent) {}
    // Makes label (and picture, when given) a link; onClick runs on a click on either.
    void Add(ClickLabel* picture, ClickLabel* label, std::function<void()> onClick);
    // The pointer is over this link's picture or label.
    void Hover(ClickLabel* label);
    // The pointer is over the window's background: every link at rest.
    void Rest();
    // Routes the pointer moving over these widgets to Rest().
    void RestOn(std::initializer_list<QWidget*> widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<ClickLabel>> labels_;
};

// Drags the window when the user presses on its title strip: a press above `height` and left of
// `rightLimit` (window coordinates, both strict) moves the window through the window manager.
class DragStrip : public QObject {
    Q_OBJECT
public:
    DragStrip(QWidget* window, int height, int rightLimit);
    // Presses on these widgets are tested too (they cover the strip).
    void Watch(std::initializer_list<QWidget*> widgets);
    bool Hit(QPoint windowPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int height_;
    int rightLimit_;
    QPoint manualOffset_;
    bool manualDrag_ = false;
};

// The filled title strip of a window (fill 16512, hand cursor), as "shapeTitleBar".
Shape* MakeTitleBar(QWidget* window, QRect geometry);
// A dialog's exit button "x" on its title strip, as "sbtnExit".
FlatButton* MakeExitButton(QWidget* window, QRect geometry);

// Lets a window see every key before its focused control does. The handler returns true when it
// took the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handler_;
};

// A dialog's own keys: Esc runs cancel, Enter (either key) runs ok. True when the key was one of them.
bool OkCancelKey(const QKeyEvent* event, const std::function<void()>& ok, const std::function<void()>& cancel);

// Modal results of the secondary windows.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// A borderless black dialog of a fixed client size. Esc and Enter do nothing unless the window's
// own key handler takes them.
class FramelessDialog : public QDialog {
    Q_OBJECT
public:
    FramelessDialog(QWidget* parent, int width, int height);

signals:
    void hidden();

protected:
    // Runs before each new appearance, not when the window system restores the minimised window:
    // a restore keeps the place and whatever the user has changed.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// Runs handler whenever the pointer enters or moves over the widget itself (not over a child that
// takes the move).
void OnPointerMove(QWidget* widget, std::function<void()> handler);

// Places a window at a screen position, kept fully on the screen it falls on.
void MoveOnScreen(QWidget* window, QPoint topLeft);

}  // namespace vesperon::ui
