#pragma once

#include <functional>

#include <QWidget>

#include "ui/widgets/FocusRing.h"

class QMenu;

namespace vesperon::ui {

// One line that screen readers read whole, made of labels that draw it in pieces ("Shutdown:",
// "10:30:00 PM", "12/16/2026"). It lies over them and draws nothing but its focus ring; the pointer
// goes through to them. Its text is asked for when it is read, so a change every second is not
// announced.
class ReadOut final : public QWidget {
    Q_OBJECT
public:
    ReadOut(QWidget* parent, const char* name, QRect geometry, std::function<QString()> text);
    QString Text() const { return text_(); }
    // Tab reaches it; its menu (nullptr for none) is offered to screen readers and opens at its place.
    void SetFocusable(QMenu* menu);
    QMenu* Menu() const { return menu_; }
    void ShowMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QString()> text_;
    QMenu* menu_ = nullptr;
    FocusCue focusCue_{this};
};

// Tells screen readers a short text without moving the focus, as a desktop notification does (a task
// set or cancelled). It takes no room and is not among what they read in the window.
class Announcer final : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void Say(const QString& text);
    QString LastText() const { return text_; }

private:
    QString text_;
};

}  // namespace vesperon::ui
