#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

namespace vesperon::ui {

// One window made the first time it is needed: most sessions never open About or the read-me, and a
// window not made costs neither start-up time nor memory. A window with a parent goes with it; one
// without (the splash) goes with the slot, or earlier through Release().
class WindowSlot {
public:
    WindowSlot() = default;
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;
    ~WindowSlot() { Release(); }

    void SetMaker(std::function<QWidget*()> make) { make_ = std::move(make); }
    // Made on the first call; null only when nothing can make it.
    QWidget* Widget() {
        if (!window_ && make_ && !making_) {
            making_ = true;
            window_ = make_();
            making_ = false;
        }
        return window_.data();
    }
    // Null until something has needed the window (then it may be open).
    QWidget* MadeWidget() const { return window_.data(); }
    void Release() { delete window_.data(); }

private:
    std::function<QWidget*()> make_;
    QPointer<QWidget> window_;
    bool making_ = false;
};

template <class Window>
class Lazy : public WindowSlot {
public:
    Window* Get() { return static_cast<Window*>(Widget()); }
    Window* Made() const { return static_cast<Window*>(MadeWidget()); }
};

}  // namespace vesperon::ui
