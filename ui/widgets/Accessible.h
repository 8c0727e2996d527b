#pragma once

#include <QAccessible>
#include <QWidget>

namespace vesperon::ui {

// What screen readers see of the windows. Qt's own interfaces serve the standard controls; the
// program's own widgets get the interfaces of Accessible.cpp, installed here. Every window calls it
// before making its controls, so no control is described before it is installed.
void InstallAccessibility();

// Leaves a widget out of what screen readers read: a frame, a plate, a picture, or a piece of a line
// that a ReadOut reads whole. A decorative label also stops telling screen readers of each change of
// its text (the clock's seconds).
void SetDecorative(QWidget* widget);
// Shapes, bevels and widgets given to SetDecorative.
bool IsDecorative(const QWidget* widget);

// A window or a panel that screen readers see as `role` (Window, Dialog, Grouping, AlertMessage,
// StatusBar), named by its accessible name. Call it first thing in a window's constructor.
void SetAccessibleRole(QWidget* container, QAccessible::Role role);

// A plain container of controls, black or seen through; see SetAccessibleRole.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace vesperon::ui
