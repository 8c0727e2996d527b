#pragma once

// Runs the application's event loop around a step, as the program runs it.

#include <functional>

#include <QApplication>
#include <QTimer>

namespace vesperon::testing {

// The exit code of the loop: what ended it (the program's exit gives 0), or timeoutCode when
// nothing did within timeoutMs.
inline int RunEventLoop(std::function<void()> step, int timeoutMs = 5000, int timeoutCode = -1) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [timeoutCode] { QCoreApplication::exit(timeoutCode); });
    guard.start(timeoutMs);
    QTimer::singleShot(0, qApp, std::move(step));
    return QApplication::exec();
}

}  // namespace vesperon::testing
