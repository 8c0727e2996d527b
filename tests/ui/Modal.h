#pragma once

// Answers modal windows from inside their own event loop, so a test never blocks on one.

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace vesperon::testing {

// Runs action on the next modal window of type T as soon as it is up and active. A window that never comes
// is reported through done(false); a modal window of another type left open after the time limit is
// closed, so the test ends instead of hanging.
template <typename T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        // Only once it is the active window, as a person sees it: closed before its activation is
        // handled, the window would be made active while hidden and keep the keyboard.
        if (auto* window = qobject_cast<T*>(modal);
            window && window->isVisible() && QApplication::activeWindow() == window) {
            timer->stop();
            timer->deleteLater();
            action(window);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("WhenModal: the expected modal window did not come up");
            if (modal) modal->close();
        }
    });
    timer->start();
}

// Presses OK on the next message box and keeps what it showed.
struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool seen = false;
};

inline std::shared_ptr<SeenBox> AnswerNextMessageBox() {
    auto seen = std::make_shared<SeenBox>();
    WhenModal<QMessageBox>([seen](QMessageBox* box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->format = box->textFormat();
        seen->icon = box->icon();
        seen->buttons = static_cast<int>(box->buttons().size());
        seen->seen = true;
        box->button(QMessageBox::Ok)->click();
    });
    return seen;
}

}  // namespace vesperon::testing
