#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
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

}  // namespace vesperon::ui
