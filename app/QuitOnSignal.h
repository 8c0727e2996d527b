#pragma once

#include <QObject>

class QSocketNotifier;

namespace vesperon {

// Turns SIGTERM, SIGHUP and SIGINT into a normal quit of the event loop, so the session manager's
// end of the session still removes the tray icon and our temporary files.
class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vesperon
