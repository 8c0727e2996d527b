/*
 * Small drawing and input helpers for the frameless windows: colour and font choice, clickable
 * labels, painted shapes and bevels, a flat title button, link hover groups, window dragging, key
 * preview, a dialog base and on-screen placement. Much of the work is done by event filters:
 * LinkGroup, DragStrip, KeyPreview and PointerWatch install themselves on widgets, or on the whole
 * application, and react to their mouse or key events without subclassing them. Hover state
 * travels through the hovered signals of ClickLabel and Shape, which accept their own moves. Mouse
 * tracking is switched on wherever moves must arrive with no button held.
 */
#include "ui/Look.h"

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace vesperon::ui {

// Red comes from the low byte, then green, then blue; bits above 24 are dropped. For example,
// 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor ColorFromBGR(quint32 value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont LookFont(Face face, int points, bool bold) {
    // Liberation Sans has Arial's metrics; DejaVu Sans stands in for the humanist faces.
    static const QStringList kSans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                   QStringLiteral("DejaVu Sans")};
    static const QStringList kHumanist{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    QFont font;
    // Trebuchet and Tahoma take the humanist list, and SansSerif and Arial take the Arial-metric
    // list; the first installed family in the list is used.
    font.setFamilies(face == Face::Trebuchet || face == Face::Tahoma ? kHumanist : kSans);
    font.setStyleHint(QFont::SansSerif);
    // Converts points to pixels at 96 per inch, rounded to the nearest pixel by adding half of 72.
    // For 8 pt, (768 + 36) / 72 = 11 (exactly 10.67); for 14 pt, 1380 / 72 = 19.
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(bold);
    // Latin captions need no shaping; skipping it spares the shaper's tables for every face and size.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void SetTextColour(QLabel* label, QColor colour) {
    // An unchanged colour sets no new palette, so repeated hover moves cost nothing.
    if (TextColour(label) == colour) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    // Without tracking, moves arrive only while a button is held, and hovered would not fire.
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
        // A left press on this label is the only thing that sets the flag; the next release clears
        // it.
        pressedInside_ = true;
        emit pressed();
    }
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left press to have started here and the release to fall inside the label.
    // Dragging out and releasing elsewhere gives none.
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted after QLabel has finished with the release.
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
    // Repaints only when the letter changes.
    if (underlined_ == index) return;
    underlined_ = index;
    update();
}

// One underline drawn here keeps the label plain text: rich text would build a text document for it.
void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    const QString caption = text();
    // An index of -1, or one past the text, draws nothing.
    if (underlined_ < 0 || underlined_ >= caption.size()) return;
    const QFontMetrics metrics(font());
    const QRect box = contentsRect();
    // Where QLabel puts one line of plain text: at the left, centred from top to bottom.
    const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    // The underline starts after the advance of the text before the letter and is as wide as the
    // letter itself.
    const int left = box.left() + metrics.horizontalAdvance(caption.left(underlined_));
    const int width = metrics.horizontalAdvance(caption.at(underlined_));
    QPainter painter(this);
    // At least one pixel thick, even where the font reports a zero line width.
    painter.fillRect(left, baseline + metrics.underlinePos(), width, std::max(1, metrics.lineWidth()),
                     palette().color(QPalette::WindowText));
}

Shape::Shape(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) { setMouseTracking(true); }

void Shape::SetBrush(QColor colour, Qt::BrushStyle style) {
    // Unchanged settings cause no repaint.
    if (brushColour_ == colour && brushStyle_ == style) return;
    brushColour_ = colour;
    brushStyle_ = style;
    update();
}

void Shape::SetNoBrush() {
    // Only the style changes; the colour is kept for a later SetBrush.
    brushStyle_ = Qt::NoBrush;
    update();
}

void Shape::SetPen(QColor colour, int width) {
    penColour_ = colour;
    penWidth_ = width;
    // Also turns the outline back on after SetNoPen.
    pen_ = true;
    update();
}

void Shape::SetNoPen() {
    pen_ = false;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The box is pulled in by half the pen width on each side, so a stroke centred on its edge
    // stays inside the widget. A 3-pixel pen moves the box in by 1.5 on every side.
    const int inset = pen_ ? penWidth_ : 0;
    // The pen is drawn inside the box, as the classic shapes do.
    const QRectF box = QRectF(rect()).adjusted(inset / 2.0, inset / 2.0, -inset / 2.0, -inset / 2.0);
    if (brushStyle_ == Qt::CrossPattern) {
        // A hatch is drawn over a transparent ground: only its lines show.
        painter.fillRect(rect(), QBrush(brushColour_, Qt::CrossPattern));
    } else if (brushStyle_ != Qt::NoBrush) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(brushColour_, brushStyle_));
        painter.setRenderHint(QPainter::Antialiasing, kind_ == Kind::Circle);
        // A rectangle's fill covers the full widget, and the outline drawn afterwards paints over
        // its edge. A circle is filled in the inset box so that fill and outline meet.
        if (kind_ == Kind::Circle) painter.drawEllipse(box); else painter.drawRect(rect());
    }
    // A pen width of 0 draws no outline even while the pen is on.
    if (pen_ && penWidth_ > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(penColour_, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setRenderHint(QPainter::Antialiasing, kind_ == Kind::Circle);
        if (kind_ == Kind::Circle) {
            painter.drawEllipse(box);
        } else if (height() <= penWidth_ || width() <= penWidth_) {
            painter.fillRect(rect(), penColour_);  // a one-pixel line
        } else {
            painter.drawRect(box);
        }
    }
}

void Shape::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit hovered();
}

void Shape::enterEvent(QEnterEvent* event) {
    emit hovered();
    QWidget::enterEvent(event);
}

Bevel::Bevel(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    // The bevel lies over other controls and must never take their presses or moves.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    // w and h are the last pixel column and row, so every line is drawn on the edge pixels.
    const int w = width() - 1;
    const int h = height() - 1;
    if (kind_ == Kind::BottomLine) {
        // The light line needs at least two rows; at one pixel high, h is 0 and only the dark line
        // is drawn.
        if (h >= 1) {
            painter.setPen(light);
            painter.drawLine(0, h - 1, w, h - 1);
        }
        painter.setPen(dark);
        painter.drawLine(0, h, w, h);
        return;
    }
    painter.setPen(light);
    painter.drawLine(0, 0, w, 0);
    painter.drawLine(0, 0, 0, h);
    painter.setPen(dark);
    painter.drawLine(w, 0, w, h);
    // The dark lines are drawn last, so the top-right and bottom-left corner pixels end up dark.
    painter.drawLine(0, h, w, h);
}

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // Keeps presses from reaching the window beneath, where its drag strip or hover handling would
    // act on them.
    setAttribute(Qt::WA_NoMousePropagation);
    setFont(LookFont(Face::Arial, 8, true));
}

// Drawn here rather than through a style sheet, which would bring the whole style-sheet engine into
// memory for three colours.
void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The press fill goes down first, then the hover outline, and the caption last on top of both.
    if (isDown()) painter.fillRect(rect(), QColor(64, 32, 0));
    if (underMouse()) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void FlatButton::enterEvent(QEnterEvent* event) {
    // paintEvent reads underMouse(), so the button repaints on entering and leaving to add or drop
    // the outline.
    update();
    QToolButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    update();
    QToolButton::leaveEvent(event);
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    // mouseDown comes on the press; clicked comes later from QToolButton, on a release over the
    // button.
    if (event->button() == Qt::LeftButton) emit mouseDown();
    QToolButton::mousePressEvent(event);
}

Shape* MakeTitleBar(QWidget* window, QRect geometry) {
    auto* bar = MakeControl<Shape>(window, "shapeTitleBar", geometry);
    bar->SetBrush(ColorFromBGR(colour::kTitle));
    bar->SetNoPen();
    bar->setCursor(Qt::PointingHandCursor);
    return bar;
}

FlatButton* MakeExitButton(QWidget* window, QRect geometry) {
    auto* button = new FlatButton(QStringLiteral("x"), window);
    button->setObjectName(QStringLiteral("sbtnExit"));
    button->setGeometry(geometry);
    return button;
}

void LinkGroup::Add(ClickLabel* picture, ClickLabel* label, std::function<void()> onClick) {
    // Labels are held through QPointer, so a deleted label turns null and Hover and Rest skip it.
    labels_.emplace_back(label);
    label->setCursor(Qt::PointingHandCursor);
    label->setFont(LookFont(Face::Arial, 8, true));
    SetTextColour(label, ColorFromBGR(colour::kLink));
    // Hovering the picture lights its label, just as hovering the label does.
    connect(label, &ClickLabel::hovered, this, [this, label] { Hover(label); });
    // The handlers are connected with the group as context, so they go when the group is
    // destroyed.
    if (onClick) connect(label, &ClickLabel::clicked, this, onClick);
    if (picture) {
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &ClickLabel::hovered, this, [this, label] { Hover(label); });
        if (onClick) connect(picture, &ClickLabel::clicked, this, onClick);
    }
}

void LinkGroup::Hover(ClickLabel* label) {
    for (const auto& other : labels_) {
        // Every other label goes back to rest before this one is lit; SetTextColour skips labels
        // already in the right colour.
        if (other && other != label) SetTextColour(other, ColorFromBGR(colour::kLink));
    }
    SetTextColour(label, ColorFromBGR(colour::kHover));
}

void LinkGroup::Rest() {
    for (const auto& label : labels_) {
        if (label) SetTextColour(label, ColorFromBGR(colour::kLink));
    }
}

void LinkGroup::RestOn(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) {
        widget->setMouseTracking(true);
        // Shape and ClickLabel accept their own moves, so no move propagates from them to a
        // parent; their hovered signal is used instead. Other widgets are watched through this
        // group's event filter.
        if (auto* shape = qobject_cast<Shape*>(widget)) {
            connect(shape, &Shape::hovered, this, &LinkGroup::Rest);
        } else if (auto* label = qobject_cast<ClickLabel*>(widget)) {
            connect(label, &ClickLabel::hovered, this, &LinkGroup::Rest);
        } else {
            widget->installEventFilter(this);
        }
    }
}

namespace {

// A move over the widget itself, not over one of its children. Entering a window or a panel is
// reported to it even when the pointer lands on a child; only the child's own handler counts then.
bool PointerOverItself(QObject* watched, QEvent* event) {
    // A move reaches the watched widget only when no child under the pointer accepted it.
    if (event->type() == QEvent::MouseMove) return true;
    if (event->type() != QEvent::Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // An object that is not a widget counts as itself; for a widget, an enter counts only when no
    // child lies under the entry point.
    return !widget || !widget->childAt(static_cast<QEnterEvent*>(event)->position().toPoint());
}

}  // namespace

bool LinkGroup::eventFilter(QObject* watched, QEvent* event) {
    // Returns false, so the widget still handles the event.
    if (PointerOverItself(watched, event)) Rest();
    return false;
}

DragStrip::DragStrip(QWidget* window, int height, int rightLimit)
    : QObject(window), window_(window), height_(height), rightLimit_(rightLimit) {
    // Watching the window catches presses on its own background; Watch adds children that cover
    // the strip.
    window->installEventFilter(this);
}

void DragStrip::Watch(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->installEventFilter(this);
}

// Both limits are strict: with a height of 24, y = 23 hits and y = 24 does not.
bool DragStrip::Hit(QPoint windowPos) const { return windowPos.y() < height_ && windowPos.x() < rightLimit_; }

bool DragStrip::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // Mapped into window coordinates, so presses on watched children are tested against the
        // same strip.
        const QPoint pos = widget->mapTo(window_, mouse->position().toPoint());
        if (!Hit(pos)) return false;
        // The window manager moves the window; where it cannot, we follow the pointer ourselves.
        QWindow* handle = window_->windowHandle();
        // When the window manager takes the move, the press is consumed and no manual drag starts.
        if (handle && handle->startSystemMove()) return true;
        manualDrag_ = true;
        // Holds the distance from the frame's top-left corner to the pointer. A press at (500,
        // 310) on a frame at (400, 300) gives (100, 10), and a later move to (520, 330) puts the
        // window at (420, 320).
        manualOffset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        // Moves are taken only during a manual drag; otherwise they pass on to hover handling.
        if (manualDrag_) {
            window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - manualOffset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (manualDrag_) {
            // Any button's release ends a manual drag, and that release is consumed.
            manualDrag_ = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool OkCancelKey(const QKeyEvent* event, const std::function<void()>& ok, const std::function<void()>& cancel) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return true;
    default:
        return false;
    }
}

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    // Filters the whole application, so a key is seen before the focused child of this window gets
    // it.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only presses aimed at a widget of this window count, and only while the window is active;
    // all other keys pass untouched.
    if (!widget || widget->window() != window_ || !window_->isActiveWindow()) return false;
    // The handler's result decides whether the focused control still receives the key.
    return handler_(static_cast<QKeyEvent*>(event));
}

FramelessDialog::FramelessDialog(QWidget* parent, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // Modal to the program's own windows only: application-modal would also take the input of the
    // tray icon, whose menu must work while a dialog is open.
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFont(LookFont(Face::SansSerif, 8));
}

void FramelessDialog::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter close a dialog only where its own key handler says so.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the key stops QDialog from rejecting on Esc or pressing a default button on
        // Enter.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FramelessDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, such as a restore; FormShow runs only for
    // shows the program asks for.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void FramelessDialog::hideEvent(QHideEvent* event) {
    // The signal comes after the dialog's own hide handling has run.
    QDialog::hideEvent(event);
    emit hidden();
}

namespace {

class PointerWatch final : public QObject {
public:
    // The watcher is parented to the widget, so it is destroyed with it.
    PointerWatch(QWidget* widget, std::function<void()> handler) : QObject(widget), handler_(std::move(handler)) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (PointerOverItself(watched, event)) handler_();
        return false;
    }

private:
    std::function<void()> handler_;
};

}  // namespace

// The widget owns the watcher, so no pointer is kept here.
void OnPointerMove(QWidget* widget, std::function<void()> handler) { new PointerWatch(widget, std::move(handler)); }

void MoveOnScreen(QWidget* window, QPoint topLeft) {
    // A point that lies on no screen falls back to the primary screen.
    QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        // The upper bound is never below the area's left edge, so a window wider than the screen
        // is pinned to the left rather than giving std::clamp a high bound below its low one. With
        // an area from 0 to 1919 and a width of 400, x = 1800 becomes 1520.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    // With no screen at all, the point is used unclamped.
    window->move(topLeft);
}

}  // namespace vesperon::ui
