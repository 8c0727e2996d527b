#pragma once

#include <QStringList>

class QWidget;

namespace vesperon::ui {

// The windows are drawn at fixed pixel places for their English texts. FitWindow makes one hold
// longer texts (a translation): a control whose text is wider than itself first takes the free room
// beside it (up to the next control, or the edge of the frame or plate it sits on); what is still
// missing is a strip of that width put into the whole window at the control's right edge, so what
// lies to its right moves on and what spans the strip (frames, plates, panels, the window) widens.
// Nothing that did not overlap comes to overlap, and centred captions stay centred on their plates.
// A label that would push the window past 1.6 times its drawn width (or the screen) wraps instead,
// and a strip is put in below it the same way. Where every text fits, nothing moves by one pixel.
// Run it whenever texts were set (the windows do it before each showing); it only ever grows.
void FitWindow(QWidget* window);

// The width the window was drawn at, before any fit grew it.
int DrawnWidth(const QWidget* window);

// Other texts a control shows while the program runs (the task's caption, its status, the warning):
// the window is fitted for the widest of them too, so it keeps its size while a task counts down.
void ReserveTexts(QWidget* control, const QStringList& texts);
QStringList ReservedTexts(const QWidget* control);

// The texts a control shows, each as drawn (no '&' of an access key): a label's lines, a button's
// caption, a list's items.
QStringList ShownTexts(const QWidget* control);
// How many pixels its widest text (shown or reserved) lacks, by the control's own font and style;
// 0 when it fits. A wrapped label reports what its height lacks instead.
int TextOverflow(const QWidget* control);

}  // namespace vesperon::ui
