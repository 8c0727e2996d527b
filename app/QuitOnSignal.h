#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace vesperon {

// Turns SIGTERM, SIGHUP and SIGINT into the program's normal exit, so the session manager's end of
// the session still removes the tray icon and our temporary files.
class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(std::function<void()> exit);
    ~QuitOnSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vesperon
