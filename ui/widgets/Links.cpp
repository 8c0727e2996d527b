/*
 * Turns clickable labels into links that change colour under the pointer, and puts them back at
 * rest when the pointer moves over a window's background. Add wires each label, and its picture,
 * so that a hover on either calls Hover with the label; Hover recolours every other live label to
 * the link colour. RestOn hooks background widgets to Rest, either through their hovered signal
 * or, for other widgets, through this object's event filter. PointerOverItself decides which
 * events count as a move over a widget itself, and PointerWatch reuses it for any handler.
 */
#include "ui/widgets/Links.h"

#include <QEnterEvent>
#include <QEvent>

#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {

void LinkGroup::Add(ClickLabel* picture, ClickLabel* label, std::function<void()> onClick) {
    // Held as a QPointer, so a label deleted later reads as null and Hover and Rest skip it.
    labels_.emplace_back(label);
    label->setCursor(Qt::PointingHandCursor);
    label->setFont(LookFont(Face::Arial, 8, true));
    SetTextColour(label, ColorFromBGR(colour::kLink));
    connect(label, &ClickLabel::hovered, this, [this, label] { Hover(label); });
    if (onClick) connect(label, &ClickLabel::clicked, this, onClick);
    if (picture) {
        picture->setCursor(Qt::PointingHandCursor);
        // The picture's hover passes the label, so the text tied to the picture takes the hover
        // colour.
        connect(picture, &ClickLabel::hovered, this, [this, label] { Hover(label); });
        if (onClick) connect(picture, &ClickLabel::clicked, this, onClick);
    }
}

void LinkGroup::Hover(ClickLabel* label) {
    for (const auto& other : labels_) {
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
        // Mouse tracking makes moves with no button held reach the widget; without it, such moves
        // would not arrive.
        widget->setMouseTracking(true);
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
    if (event->type() == QEvent::MouseMove) return true;
    if (event->type() != QEvent::Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // An Enter whose point falls on a child is left to that child, and a watched object that is
    // not a widget counts as a hit.
    return !widget || !widget->childAt(static_cast<QEnterEvent*>(event)->position().toPoint());
}

}  // namespace

bool LinkGroup::eventFilter(QObject* watched, QEvent* event) {
    if (PointerOverItself(watched, event)) Rest();
    return false;
}

namespace {

class PointerWatch final : public QObject {
public:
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

// The watch is a child of the widget, so it lives as long as the widget does; the pointer that new
// returns is not kept.
void OnPointerMove(QWidget* widget, std::function<void()> handler) { new PointerWatch(widget, std::move(handler)); }

}  // namespace vesperon::ui
