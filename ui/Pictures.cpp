#include "ui/Pictures.h"

#include <QPainter>

#include "ui/Look.h"

// Drawn in code until the picture files land; same sizes and colours.
namespace vesperon::ui::pictures {
namespace {

QPixmap Filled(int w, int h, QColor fill, QColor edge) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    return pixmap;
}

QIcon MakeIcon(QColor face) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(face, 3));
    painter.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
    painter.drawLine(16, 3, 16, 15);
    return QIcon(pixmap);
}

}  // namespace

const QPixmap& ButtonPlate() {
    static const QPixmap p = Filled(97, 36, QColor(40, 32, 24), QColor(90, 70, 40));
    return p;
}
const QPixmap& LiveSpot() {
    static const QPixmap p = Filled(23, 16, ColorFromBGR(colour::kHover), ColorFromBGR(colour::kLink));
    return p;
}
const QPixmap& RowPlate() {
    static const QPixmap p = Filled(145, 30, QColor(48, 48, 16), ColorFromBGR(colour::kLink));
    return p;
}
const QPixmap& HelpStatic() {
    static const QPixmap p = Filled(19, 19, Qt::black, Qt::gray);
    return p;
}
const QPixmap& HelpLive() {
    static const QPixmap p = Filled(19, 19, Qt::black, Qt::green);
    return p;
}
const QPixmap& Splash() {
    static const QPixmap p = Filled(198, 127, QColor(120, 60, 20), ColorFromBGR(colour::kLink));
    return p;
}
const QIcon& AppIcon() {
    static const QIcon i = MakeIcon(ColorFromBGR(colour::kLink));
    return i;
}
const QIcon& LiveIcon() {
    static const QIcon i = MakeIcon(ColorFromBGR(colour::kHover));
    return i;
}

}  // namespace vesperon::ui::pictures
