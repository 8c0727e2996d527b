/*
 * Provides two widgets that draw nothing of their own, for screen readers. ReadOut lies over
 * labels, lets mouse input through, and paints only the focus ring that FocusCue allows. Announcer
 * keeps the last text and raises accessibility events so that screen readers speak it.
 */
#include "ui/widgets/ReadOut.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "ui/widgets/Accessible.h"

namespace vesperon::ui {

ReadOut::ReadOut(QWidget* parent, const char* name, QRect geometry, std::function<QString()> text)
    : QWidget(parent), text_(std::move(text)) {
    InstallAccessibility();
    setObjectName(QLatin1String(name));
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not focusable until SetFocusable gives it the Tab focus and a menu.
    setFocusPolicy(Qt::NoFocus);
}

void ReadOut::SetFocusable(QMenu* menu) {
    menu_ = menu;
    setFocusPolicy(Qt::TabFocus);
}

void ReadOut::ShowMenu() {
    // The menu opens at the widget's bottom left corner; with no menu, nothing happens.
    if (menu_) menu_->popup(mapToGlobal(rect().bottomLeft()));
}

void ReadOut::paintEvent(QPaintEvent*) {
    if (!focusCue_.Shown()) return;
    QPainter painter(this);
    DrawFocusRing(painter, rect(), Qt::white);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    InstallAccessibility();
    setObjectName(QStringLiteral("announcer"));
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDecorative(this);
}

// A notification that comes into view is what screen readers speak without being asked (Qt's alert
// event does not reach them on Linux).
void Announcer::Say(const QString& text) {
    text_ = text;
    // The text is stored even when no screen reader is active, so LastText still returns it.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace vesperon::ui
