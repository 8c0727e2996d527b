#pragma once

#include <functional>

#include <QDialog>
#include <QPoint>

class QKeyEvent;
class QLabel;

namespace vesperon::ui {

class Bevel;
class FlatButton;
class Shape;

// Lets a window see every key before its focused control does. The handler returns true when it
// took the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handler_;
};

// A dialog's own keys: Esc runs cancel, Enter (either key) runs ok. True when the key was one of them.
bool OkCancelKey(const QKeyEvent* event, const std::function<void()>& ok, const std::function<void()>& cancel);

// Modal results of the secondary windows.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// How far a dialog's title strip reaches down; what lies below it starts there.
inline constexpr int kTitleStripHeight = 21;

// The strip across a dialog's top, as a window's controls hold it (each part's object name beside it).
struct TitleStrip {
    Shape* titleBar = nullptr;          // shapeTitleBar
    Bevel* titleBevel = nullptr;        // bevelTitleBar
    QLabel* titleLabel = nullptr;       // Label2
    FlatButton* closeButton = nullptr;  // sbtnExit
};

// What differs from one dialog's title strip to another's: its caption, where the caption and the
// close button stand as the window was drawn, and the result the close button closes it with.
struct TitleStripSpec {
    QString caption;
    QPoint captionAt{8, 4};
    int closeTop = 4;
    int closeFromRight = 21;  // from the window's right edge to the close button's left
    int closeResult = kModalCancel;
};

// A borderless black dialog of a fixed client size. Esc and Enter do nothing unless the window's
// own key handler takes them.
class FramelessDialog : public QDialog {
    Q_OBJECT
public:
    FramelessDialog(QWidget* parent, int width, int height);

    // Closes with that result; the window beneath gets the keyboard back.
    void done(int result) override;
    // The title strip's close button: closes with the result its spec gives.
    void CloseWindow();

signals:
    void hidden();

protected:
    // The title strip, kTitleStripHeight high across the whole window (a fit that widens the window
    // widens it too): the filled bar, its bevel, the caption and the close button "x". A press on the
    // bar or the caption drags the window, up to the close button wherever that stands. The caption
    // is only drawn (screen readers read the window's own name); the close button is reached by Tab,
    // never by a click, and `pressed` runs when it is pressed (the click cue).
    TitleStrip MakeTitleStrip(const TitleStripSpec& spec, std::function<void()> pressed);

    // Runs before each new appearance, not when the window system restores the minimised window:
    // a restore keeps the place and whatever the user has changed.
    virtual void PrepareToAppear() {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int closeResult_ = kModalCancel;
};

}  // namespace vesperon::ui
