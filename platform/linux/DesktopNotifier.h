#pragma once

#include <QDBusConnection>
#include <QObject>

#include "engine/Notifier.h"

namespace vesperon {

// Desktop notifications through org.freedesktop.Notifications on the session bus, without waiting
// for the server: the "Cancel" action is offered only where the server lists the "actions"
// capability; no server, or one that does not answer, leaves nothing behind and nothing failing.
class DesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    DesktopNotifier();
    ~DesktopNotifier() override;

    void Show(const Notice& notice, std::function<void()> onCancel, std::function<void()> onPosted) override;
    void Withdraw() override;

private slots:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    void Listen();
    void Notify(const Notice& notice, const QStringList& capabilities, int serial, std::function<void()> onPosted);

    QDBusConnection bus_;
    uint id_ = 0;     // the server's number for the notice shown, 0 for none
    int serial_ = 0;  // raised by every Show and Withdraw, so a late reply knows whether it counts
    std::function<void()> onCancel_;
    bool listening_ = false;
};

}  // namespace vesperon
