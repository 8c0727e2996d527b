#pragma once

#include <QColor>
#include <QWidget>

namespace vesperon::ui {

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

// The filled title strip of a window (fill 16512, hand cursor), as "shapeTitleBar".
Shape* MakeTitleBar(QWidget* window, QRect geometry);

// An outline in the frame colour: a group's frame, a window's border, or a rule one pixel high.
Shape* MakeFrame(QWidget* parent, const char* name, QRect geometry);

// The tab a group's caption sits on: filled in the tab colour, outlined in the frame colour.
Shape* MakeTab(QWidget* parent, const char* name, QRect geometry);

}  // namespace vesperon::ui
