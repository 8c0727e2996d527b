#include "ui/widgets/Style.h"

namespace vesperon::ui {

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
    font.setFamilies(face == Face::Trebuchet || face == Face::Tahoma ? kHumanist : kSans);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(bold);
    // Latin captions need no shaping; skipping it spares the shaper's tables for every face and size.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void SetTextColour(QLabel* label, QColor colour) {
    if (TextColour(label) == colour) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace vesperon::ui
