#pragma once

#include <functional>

#include <QDialog>

class QKeyEvent;

namespace vesperon::ui {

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

// A borderless black dialog of a fixed client size. Esc and Enter do nothing unless the window's
// own key handler takes them.
class FramelessDialog : public QDialog {
    Q_OBJECT
public:
    FramelessDialog(QWidget* parent, int width, int height);

    // Closes with that result; the window beneath gets the keyboard back.
    void done(int result) override;

signals:
    void hidden();

protected:
    // Runs before each new appearance, not when the window system restores the minimised window:
    // a restore keeps the place and whatever the user has changed.
    virtual void PrepareToAppear() {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace vesperon::ui
