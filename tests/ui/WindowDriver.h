#pragma once

// Helpers for driving the windows through real window-system events in tests.

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace vesperon::testing {

// Moves the pointer to a point of a shown top-level window, as the window system would report it:
// the widget under the point gets the move, and enter and leave events follow.
inline void PointerTo(QWidget* window, QPoint pos) {
    QTest::mouseMove(window->windowHandle(), pos);
    QCoreApplication::processEvents();
}

// A left click at a point of a shown top-level window, through the window system's path.
inline void ClickAt(QWidget* window, QPoint pos) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
    QCoreApplication::processEvents();
}

// Watches for the next modal window (a dialog's exec() or a message box), hands it to `inspect`
// and closes it with `result` unless `inspect` closed it already. Call before the step that opens it. Gives up quietly
// after `timeoutMs`, so a test waiting for a dialog that never comes fails on its own check instead of hanging.
inline void WhenModalShown(std::function<void(QWidget*)> inspect, int result = QDialog::Rejected,
                           int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, inspect, result, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (clock->elapsed() > timeoutMs) timer->deleteLater();
            return;
        }
        timer->stop();
        QPointer<QWidget> watched(modal);
        if (inspect) inspect(modal);
        if (!watched || !watched->isVisible()) {
            // closed by the step under test: its result stands
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(result);
        } else {
            modal->close();
        }
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace vesperon::testing
