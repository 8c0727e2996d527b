#pragma once

// How the fit measures a control's texts against the room the control gives them: with the
// control's own font and style. Used by FitText.cpp.

#include <QStringList>

class QLabel;
class QWidget;

namespace vesperon::ui::fit {

bool IsRich(const QLabel* label);
bool ShowsPicture(const QLabel* label);
// Every text the control shows now or keeps for later (see ReserveTexts).
QStringList AllTexts(const QWidget* control);
bool HasText(const QWidget* widget);
// The room a control gives its text, in pixels across.
int TextRoom(const QWidget* control);
// How much wider than the control's room its widest text is (for a wrapped label, its longest
// word); below zero while there is room to spare.
int Overhang(const QWidget* control, const QStringList& texts);
int WidthLack(const QWidget* control, const QStringList& texts);
int WidthLack(const QWidget* control);
// A label the program sizes to each text it sets (the task's caption): a longer text it keeps for
// later needs room beside it, not a wider box now.
bool SizedWhenSet(const QWidget* control);
// What a wrapped label's tallest text lacks down.
int HeightLack(const QWidget* control);

}  // namespace vesperon::ui::fit
