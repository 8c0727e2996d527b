/*
 * Paints the windows' plain shapes and bevels, and makes the named title bar, frame and tab
 * shapes. Shape keeps a brush and an optional pen and repaints on each change. It emits hovered on
 * entering and on every pointer move, which LinkGroup::RestOn can use to put links at rest. Bevel
 * draws light and dark lines and lets mouse input pass through to what lies beneath.
 */
#include "ui/widgets/Shape.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Style.h"

namespace vesperon::ui {

// Tracking makes every move over the shape emit hovered, not only moves with a button held.
Shape::Shape(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) { setMouseTracking(true); }

void Shape::SetBrush(QColor colour, Qt::BrushStyle style) {
    // An unchanged brush skips the repaint.
    if (brushColour_ == colour && brushStyle_ == style) return;
    brushColour_ = colour;
    brushStyle_ = style;
    update();
}

void Shape::SetNoBrush() {
    brushStyle_ = Qt::NoBrush;
    update();
}

void Shape::SetPen(QColor colour, int width) {
    penColour_ = colour;
    penWidth_ = width;
    pen_ = true;
    update();
}

void Shape::SetNoPen() {
    pen_ = false;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An inset of half the pen width on each side keeps the stroke inside the widget: a 2-pixel
    // pen on a 40 by 20 widget strokes the box from (1, 1) to (39, 19).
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
        // A rectangle's fill covers the whole widget rather than the inset box; the pen drawn
        // afterwards covers its edge.
        if (kind_ == Kind::Circle)
            painter.drawEllipse(box);
        else
            painter.drawRect(rect());
    }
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
    // Accepted so that the move does not go on to the parent.
    event->accept();
    emit hovered();
}

void Shape::enterEvent(QEnterEvent* event) {
    emit hovered();
    QWidget::enterEvent(event);
}

Bevel::Bevel(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    // w and h are the last pixel column and row, so every line stays inside the widget.
    const int w = width() - 1;
    const int h = height() - 1;
    if (kind_ == Kind::BottomLine) {
        // A bevel 1 pixel high has h equal to 0, so it gets only the dark line.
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
    painter.drawLine(0, h, w, h);
}

Shape* MakeTitleBar(QWidget* window, QRect geometry) {
    auto* bar = MakeControl<Shape>(window, "shapeTitleBar", geometry);
    bar->SetBrush(ColorFromBGR(colour::kTitle));
    bar->SetNoPen();
    bar->setCursor(Qt::PointingHandCursor);
    return bar;
}

Shape* MakeFrame(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetPen(ColorFromBGR(colour::kFrame));
    return shape;
}

Shape* MakeTab(QWidget* parent, const char* name, QRect geometry) {
    auto* shape = MakeControl<Shape>(parent, name, geometry);
    shape->SetBrush(ColorFromBGR(colour::kTab));
    shape->SetPen(ColorFromBGR(colour::kFrame));
    return shape;
}

}  // namespace vesperon::ui
