#include "ui/widgets/FitText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include "ui/widgets/Shape.h"
#include "ui/widgets/TextExtent.h"

namespace vesperon::ui {
namespace {

using namespace fit;

constexpr char kDrawnWidth[] = "fitDrawnWidth";
constexpr double kMostGrowth = 1.6;  // wider than this, a label wraps rather than widen the window
constexpr int kEdge = 3;             // least room left to the edge of a frame, a plate or the window
constexpr int kGap = 6;              // least room left before the next control
constexpr int kCentred = 3;          // a caption this close to its plate's centre is centred on it
constexpr int kOverhang = 2;         // the schedule's clock line starts this far left of its frame in English

// Controls whose insides are their own business: the fit places them but does not look inside.
bool IsLeaf(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget) ||
           widget->layout() != nullptr;
}

// The window's widgets that the fit places, parents before their children.
void Collect(QWidget* parent, std::vector<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        out.push_back(widget);
        if (!IsLeaf(widget)) Collect(widget, out);
    }
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A size a widget may take, its fixed or largest size following.
void SetBox(QWidget* widget, const QRect& box) {
    if (widget->minimumWidth() == widget->maximumWidth() && widget->width() != box.width()) {
        widget->setFixedWidth(box.width());
    } else if (widget->maximumWidth() < box.width()) {
        widget->setMaximumWidth(box.width());
    }
    if (widget->minimumHeight() == widget->maximumHeight() && widget->height() != box.height()) {
        widget->setFixedHeight(box.height());
    } else if (widget->maximumHeight() < box.height()) {
        widget->setMaximumHeight(box.height());
    }
    if (widget->isWindow()) {
        widget->resize(box.size());
    } else {
        widget->setGeometry(box);
    }
}

// Puts a strip `size` pixels wide (or high) into the window at `cut`, across its whole height (or
// width): what starts at or past the cut moves on, what spans it grows.
void InsertStrip(QWidget* window, Qt::Orientation orientation, int cut, int size) {
    const bool across = orientation == Qt::Horizontal;
    auto moved = [&](QRect box) {
        const int start = across ? box.left() : box.top();
        const int end = start + (across ? box.width() : box.height());
        const int newStart = start >= cut ? start + size : start;
        const int newEnd = end > cut ? end + size : end;
        if (across) return QRect(newStart, box.top(), newEnd - newStart, box.height());
        return QRect(box.left(), newStart, box.width(), newEnd - newStart);
    };
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    // Every new place is found from the old ones before any widget moves.
    std::vector<QRect> places;
    places.reserve(widgets.size());
    for (QWidget* widget : widgets) places.push_back(moved(InWindow(widget, window)));
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QWidget* parent = widgets[i]->parentWidget();
        QPoint origin;
        if (parent != window) {
            const auto at = std::find(widgets.begin(), widgets.end(), parent);
            origin = places[static_cast<std::size_t>(at - widgets.begin())].topLeft();
        }
        SetBox(widgets[i], places[i].translated(-origin));
    }
    SetBox(window, moved(QRect(QPoint(0, 0), window->size())));
}

// A plate or picture drawn behind other controls (stretched to its box). A text kept for later may
// reach onto one, as the task row's "Lock Screen:" does onto the row's plate, as long as it stays
// clear of the control on it; the text shown now stays clear of the plate.
bool IsBackdrop(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->pixmap().isNull() && label->hasScaledContents();
}

bool IsAncestor(const QWidget* older, const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (up == older) return true;
    }
    return false;
}

// The nearest hidden widget above `widget`, below the window; none when only the widget itself is
// hidden (it comes and goes in its place, as the menu's live spot does).
const QWidget* HiddenAbove(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (up->isHidden()) return up;
    }
    return nullptr;
}

// Whether `other` shares the control's space: not in a panel shown in turn with the control's (the
// logo and the warning), and not beneath the control's panel where that is drawn over the rest.
bool SharesSpace(const QWidget* other, const QWidget* control, const QWidget* window) {
    const QWidget* theirs = HiddenAbove(other, window);
    if (theirs && theirs != control && !IsAncestor(theirs, control)) return false;
    const QWidget* mine = HiddenAbove(control, window);
    return !mine || IsAncestor(mine, other) || !InWindow(mine, window).intersects(InWindow(other, window));
}

// A tab, frame or plate the control sits on: it grows along with the control where it has room.
bool IsBacking(const QWidget* widget) { return qobject_cast<const Shape*>(widget) || IsBackdrop(widget); }

// The backings holding the control (in the window's coordinates, before it grows).
std::vector<QWidget*> Backings(QWidget* window, QWidget* control) {
    const QRect box = InWindow(control, window);
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    std::vector<QWidget*> found;
    for (QWidget* other : widgets) {
        if (other != control && IsBacking(other) && !IsAncestor(control, other) &&
            SharesSpace(other, control, window) && InWindow(other, window).contains(box)) {
            found.push_back(other);
        }
    }
    return found;
}

// How far the control may grow past its right (or bottom) edge without moving anything (below zero
// where it already reaches too far); onto the plates beside it too where `ontoPlates`. Controls
// lying inside its box are left to LineLack.
int Room(QWidget* window, QWidget* control, Qt::Orientation orientation, bool ontoPlates, bool withBackings) {
    const bool across = orientation == Qt::Horizontal;
    const QRect box = InWindow(control, window);
    auto start = [&](const QRect& r) { return across ? r.left() : r.top(); };
    auto end = [&](const QRect& r) { return across ? r.left() + r.width() : r.top() + r.height(); };
    // Level with the control: in its row when growing across, in its column when growing down.
    auto besides = [&](const QRect& r) {
        return across ? r.top() <= box.bottom() && box.top() <= r.bottom()
                      : r.left() <= box.right() && box.left() <= r.right();
    };
    const int edge = end(box);
    auto keepMargin = [&](int outerEnd, int least) { return outerEnd - std::min(least, std::max(0, outerEnd - edge)); };
    int limit = keepMargin(end(QRect(QPoint(0, 0), window->size())), kEdge);
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    for (QWidget* other : widgets) {
        if (other == control || IsAncestor(control, other)) continue;
        const QRect r = InWindow(other, window);
        if (IsAncestor(other, control)) {
            limit = std::min(limit, keepMargin(end(r), kEdge));
            continue;
        }
        if (!SharesSpace(other, control, window)) continue;
        // The plate a caption sits on (under its middle), though the caption is wider: it neither holds
        // nor blocks it. A plate beside it, which it merely reaches, blocks it.
        if (IsBackdrop(other) && !r.contains(box) && r.contains(QPoint(box.center().x(), r.center().y())) &&
            r.top() <= box.bottom() && box.top() <= r.bottom()) {
            continue;
        }
        // A frame or plate holding the control's end holds it, though a caption anchored at its
        // right may stick out on the left (FitStep's LeftLack deals with that).
        const bool holds = IsBacking(other) && r.top() <= box.top() && r.bottom() >= box.bottom() &&
                           start(r) <= end(box) - 1 && end(r) >= end(box);
        if (r.contains(box) || (across && holds)) {
            const bool grows = withBackings && IsBacking(other);
            limit = std::min(limit, keepMargin(end(r), kEdge) +
                                        (grows ? std::max(0, Room(window, other, orientation, ontoPlates, true)) : 0));
        } else if (besides(r) && start(r) > start(box) && !box.contains(r) && !(ontoPlates && IsBackdrop(other))) {
            // The gap there was, at most kGap; kGap from one the control already reaches.
            limit = std::min(limit, start(r) - (start(r) >= edge ? std::min(kGap, start(r) - edge) : kGap));
        }
    }
    return limit - edge;
}

// Grows the control by `amount` across (or down), and the backings it sits on with it, each keeping
// its margin round it.
void Grow(QWidget* window, QWidget* control, Qt::Orientation orientation, int amount) {
    if (amount <= 0) return;
    const bool across = orientation == Qt::Horizontal;
    const std::vector<QWidget*> backings = Backings(window, control);
    const QRect before = InWindow(control, window);
    SetBox(control, control->geometry().adjusted(0, 0, across ? amount : 0, across ? 0 : amount));
    for (QWidget* backing : backings) {
        const QRect r = InWindow(backing, window);
        const int margin = across ? r.right() - before.right() : r.bottom() - before.bottom();
        const int needed = std::min(kEdge, margin) + amount - margin;
        Grow(window, backing, orientation, needed);
    }
}

int MostWidth(const QWidget* window) {
    const int drawn = DrawnWidth(window);
    int most = static_cast<int>(drawn * kMostGrowth);
    if (const QScreen* screen = window->screen())
        most = std::min(most, std::max(drawn, screen->availableGeometry().width()));
    return most;
}

// A caption of several lines may have a control lying inside its box beside a short line (the
// warning's "Cancel", beside "Click Cancel to abort."): where a longer line would reach it, that
// control moves on. Returns the place to cut and the width lacking; none when every line is clear.
std::pair<int, int> LineLack(QWidget* window, QWidget* control) {
    auto* label = qobject_cast<QLabel*>(control);
    if (!label || label->wordWrap() || IsRich(label) || !(label->alignment() & Qt::AlignLeft)) return {0, 0};
    const QRect box = InWindow(label, window);
    const QRect room = label->contentsRect().translated(box.topLeft());
    const QFontMetrics metrics(label->font());
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    std::pair<int, int> worst{0, 0};
    for (const QString& text : AllTexts(label)) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() < 2) continue;
        const int top = metrics.boundingRect(room, static_cast<int>(label->alignment()), text).top();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRect line(room.left(), top + static_cast<int>(i) * metrics.lineSpacing(),
                             metrics.horizontalAdvance(lines[i]), metrics.height());
            for (QWidget* other : widgets) {
                if (other == label || !HasText(other) || !SharesSpace(other, label, window)) continue;
                const QRect r = InWindow(other, window);
                const bool beside = r.top() <= line.bottom() && line.top() <= r.bottom();
                const int lack = line.right() + 1 + kGap - r.left();
                if (box.contains(r.topLeft()) && beside && r.left() > line.left() && lack > worst.second) {
                    worst = {r.left(), lack};
                }
            }
        }
    }
    return worst;
}

// A caption the program anchors at its right end (the schedule's clock line) grows to the left: how
// far it sticks out past the left of what holds it (its panel, or a frame or plate round its end).
int LeftLack(QWidget* window, QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (!label || !(label->alignment() & Qt::AlignRight) || !SizedWhenSet(control)) return 0;
    const QRect box = InWindow(control, window);
    int left = InWindow(control->parentWidget(), window).left();
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    for (QWidget* other : widgets) {
        const QRect r = InWindow(other, window);
        if (other != control && IsBacking(other) && r.top() <= box.top() && r.bottom() >= box.bottom() &&
            r.left() <= box.right() && r.right() >= box.right()) {
            left = std::max(left, r.left());
        }
    }
    return left - kOverhang - box.left();
}

// A tab, frame or plate a caption starts on must reach past its end (a tab drawn for the English
// caption): the shape that lacks most, and by how much.
std::pair<QWidget*, int> HolderLack(QWidget* window, QWidget* control) {
    const QRect box = InWindow(control, window);
    // Where its widest text ends (not its box, which a strip through it may have widened).
    const int drawnEnd = box.left() + control->width() + Overhang(control, AllTexts(control));
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    std::pair<QWidget*, int> worst{nullptr, 0};
    for (QWidget* other : widgets) {
        const QRect r = InWindow(other, window);
        if (other == control || !IsBacking(other) || !SharesSpace(other, control, window) || r.left() > box.left() ||
            r.top() > box.top() || r.bottom() < box.bottom() || r.right() < box.left()) {
            continue;
        }
        if (const int lack = drawnEnd + kEdge - (r.right() + 1); lack > worst.second) worst = {other, lack};
    }
    return worst;
}

// One step towards fitting the control; false when it fits.
bool FitStep(QWidget* window, QWidget* control) {
    if (HasText(control)) {
        // The shown text stays clear of the plates beside it; texts kept for later may reach onto them.
        const bool sizedWhenSet = SizedWhenSet(control);
        const int room = Room(window, control, Qt::Horizontal, false, !sizedWhenSet);
        const int plateRoom = Room(window, control, Qt::Horizontal, true, !sizedWhenSet);
        const int shownShort = Overhang(control, ShownTexts(control)) - room;
        const int keptShort = Overhang(control, AllTexts(control)) - plateRoom;
        if (shownShort > 0 || keptShort > 0) {
            const int rest = shownShort > 0 ? shownShort : keptShort;
            // Where the room ends: what lies from there on moves, what spans it widens.
            // (A pixel before it, so that a frame or panel ending there widens.)
            const int cut =
                InWindow(control, window).left() + control->width() + (shownShort > 0 ? room : plateRoom) - 1;
            auto* label = qobject_cast<QLabel*>(control);
            if (label && !sizedWhenSet && !label->wordWrap() && !IsRich(label) &&
                !label->text().contains(QLatin1Char('\n')) && window->width() + rest > MostWidth(window)) {
                // Widening would make the window too wide: the label takes what room is left and wraps.
                const int spare = MostWidth(window) - window->width();
                if (spare > 0) InsertStrip(window, Qt::Horizontal, cut, spare);
                label->setWordWrap(true);
                return true;
            }
            InsertStrip(window, Qt::Horizontal, cut, rest);
            return true;
        }
        if (const int lack = WidthLack(control); lack > 0 && !sizedWhenSet) {
            Grow(window, control, Qt::Horizontal, lack);
            return true;
        }
    }
    if (const auto [holder, lack] = HolderLack(window, control); holder) {
        const int grow = std::clamp(Room(window, holder, Qt::Horizontal, false, true), 0, lack);
        Grow(window, holder, Qt::Horizontal, grow);
        if (lack > grow) InsertStrip(window, Qt::Horizontal, InWindow(holder, window).right(), lack - grow);
        return true;
    }
    if (const int lack = LeftLack(window, control); lack > 0) {
        // Room made at its right end, and the caption moved along as the program anchors it there.
        const QRect before = control->geometry();
        InsertStrip(window, Qt::Horizontal, InWindow(control, window).right(), lack);
        control->setGeometry(before.translated(lack, 0));
        return true;
    }
    if (const auto [cut, lack] = LineLack(window, control); lack > 0) {
        InsertStrip(window, Qt::Horizontal, cut, lack);
        return true;
    }
    if (const int lack = HeightLack(control); lack > 0) {
        const int grow = std::clamp(Room(window, control, Qt::Vertical, false, true), 0, lack);
        Grow(window, control, Qt::Vertical, grow);
        if (lack > grow) InsertStrip(window, Qt::Vertical, InWindow(control, window).bottom(), lack - grow);
        return true;
    }
    return false;
}

// A caption centred on the picture behind it (an ok plate), to be centred on it again once either grew.
struct Centred {
    QWidget* caption;
    QWidget* plate;
    QSize captionSize;
    QSize plateSize;
};

std::vector<Centred> CentredCaptions(QWidget* window, const std::vector<QWidget*>& widgets) {
    std::vector<Centred> found;
    for (QWidget* caption : widgets) {
        if (!qobject_cast<QLabel*>(caption) || !HasText(caption)) continue;
        const QRect box = InWindow(caption, window);
        for (QWidget* plate : widgets) {
            const auto* picture = qobject_cast<const QLabel*>(plate);
            if (!picture || !ShowsPicture(picture) || plate->parentWidget() != caption->parentWidget()) continue;
            const QRect behind = InWindow(plate, window);
            if (behind.contains(box) && std::abs(behind.center().x() - box.center().x()) <= kCentred) {
                found.push_back({caption, plate, caption->size(), plate->size()});
            }
        }
    }
    return found;
}

}  // namespace

int TextOverflow(const QWidget* control) { return std::max({0, WidthLack(control), HeightLack(control)}); }

int DrawnWidth(const QWidget* window) {
    const QVariant drawn = window->property(kDrawnWidth);
    return drawn.isValid() ? drawn.toInt() : window->width();
}

void FitWindow(QWidget* window) {
    if (!window->property(kDrawnWidth).isValid()) window->setProperty(kDrawnWidth, window->width());
    std::vector<QWidget*> widgets;
    Collect(window, widgets);
    const std::vector<Centred> centred = CentredCaptions(window, widgets);
    std::vector<QWidget*> captioned;
    for (QWidget* widget : widgets) {
        if (HasText(widget)) captioned.push_back(widget);
    }
    // Each step settles one shortfall; a window has a few dozen captions at most.
    for (int step = 0; step < 4 * static_cast<int>(captioned.size()) + 4; ++step) {
        const auto unfit = std::find_if(captioned.begin(), captioned.end(),
                                        [window](QWidget* control) { return FitStep(window, control); });
        if (unfit == captioned.end()) break;
    }
    for (const Centred& pair : centred) {
        if (pair.caption->size() == pair.captionSize && pair.plate->size() == pair.plateSize) continue;
        const QRect plate = pair.plate->geometry();
        pair.caption->move(plate.x() + (plate.width() - pair.caption->width()) / 2, pair.caption->y());
    }
}

}  // namespace vesperon::ui
