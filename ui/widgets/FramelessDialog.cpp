#include "ui/widgets/FramelessDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FocusRing.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {

bool OkCancelKey(const QKeyEvent* event, const std::function<void()>& ok, const std::function<void()>& cancel) {
    switch (event->key()) {
    case Qt::Key_Escape: cancel(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: ok(); return true;
    default: return false;
    }
}

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

namespace {

// Enter and Space on a focused button act on that button, not on the window's ok.
bool FocusedControlTakes(const QWidget* widget, const QKeyEvent* event) {
    if (const auto* label = qobject_cast<const ClickLabel*>(widget)) return label->ActsOnKey(event);
    return qobject_cast<const FlatButton*>(widget) && IsPressKey(event);
}

}  // namespace

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_ || !window_->isActiveWindow()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (FocusedControlTakes(widget, key)) return false;
    return handler_(key);
}

FramelessDialog::FramelessDialog(QWidget* parent, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    SetAccessibleRole(this, QAccessible::Dialog);
    // Modal to the program's own windows only: application-modal would also take the input of the
    // tray icon, whose menu must work while a dialog is open.
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFont(LookFont(Face::SansSerif, 8));
}

TitleStrip FramelessDialog::MakeTitleStrip(const TitleStripSpec& spec, std::function<void()> pressed) {
    const QRect across(0, 0, width(), kTitleStripHeight);
    TitleStrip strip;
    strip.titleBar = MakeTitleBar(this, across);
    strip.titleBevel = MakeControl<Bevel>(this, "bevelTitleBar", across);
    strip.titleLabel = MakeLabel<QLabel>(this, "Label2", spec.captionAt, spec.caption,
                                         LookFont(Face::SansSerif, 8, true), colour::kWhite);
    strip.closeButton = MakeExitButton(this, {width() - spec.closeFromRight, spec.closeTop, 17, 15});
    SetDecorative(strip.titleLabel);
    strip.closeButton->setFocusPolicy(Qt::TabFocus);
    closeResult_ = spec.closeResult;
    connect(strip.closeButton, &FlatButton::mouseDown, this, std::move(pressed));
    connect(strip.closeButton, &FlatButton::clicked, this, &FramelessDialog::CloseWindow);
    auto* drag = new DragStrip(this, kTitleStripHeight, strip.closeButton);
    drag->Watch({strip.titleBar, strip.titleLabel});
    return strip;
}

void FramelessDialog::CloseWindow() { done(closeResult_); }

void FramelessDialog::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter close a dialog only where its own key handler says so.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void FramelessDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        PrepareToAppear();
        // After PrepareToAppear, which may set texts; a no-op while every text fits.
        FitWindow(this);
    }
    QDialog::showEvent(event);
}

void FramelessDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    emit hidden();
}

void FramelessDialog::done(int result) {
    // The window beneath takes the keyboard back. A window manager gives it back too; without one the
    // keyboard would be left with no window, and a keyboard user could not go on. Only a dialog that
    // had the keyboard hands it on: one closed while the user is in another program takes nothing.
    // Through Xwayland the compositor hands it back, and the window beneath may be covered.
    const bool hadKeyboard = isActiveWindow();
    QDialog::done(result);
    QWidget* beneath = parentWidget() ? parentWidget()->window() : nullptr;
    if (hadKeyboard && beneath && beneath->isVisible() && !beneath->isMinimized() && !UnderXwayland()) {
        beneath->activateWindow();
    }
}

}  // namespace vesperon::ui
