#include "platform/linux/DesktopNotifier.h"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include "engine/Translate.h"

namespace vesperon {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kCancelKey = QStringLiteral("cancel");
constexpr int kCallMs = 5000;

QDBusMessage Call(const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    call.setArguments(args);
    call.setAutoStartService(false);  // a server that is not running stays so
    return call;
}

}  // namespace

DesktopNotifier::DesktopNotifier() : bus_(QDBusConnection::sessionBus()) {}

// The server's signals matter only once a notice has been posted: subscribed with the first one, and
// before its call, so that the bus has the match rule before the server can answer.
void DesktopNotifier::Listen() {
    if (listening_) return;
    listening_ = true;
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() {
    // The program is ending (a task carried out, Exit): the notice must not outlive it, and an
    // asynchronous call might never leave the process.
    if (id_ != 0 && bus_.isConnected()) bus_.call(Call(QStringLiteral("CloseNotification"), {id_}), QDBus::Block, 500);
}

void DesktopNotifier::Show(const Notice& notice, std::function<void()> onCancel, std::function<void()> onPosted) {
    if (!onPosted) onPosted = [] {};
    if (!bus_.isConnected()) return onPosted();
    Listen();
    onCancel_ = std::move(onCancel);
    const int serial = ++serial_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(Call(QStringLiteral("GetCapabilities")), kCallMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, notice, serial, onPosted](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusMessage reply = done->reply();
                // No server, or withdrawn meanwhile.
                if (reply.type() != QDBusMessage::ReplyMessage || serial != serial_) return onPosted();
                Notify(notice, reply.arguments().value(0).toStringList(), serial, onPosted);
            });
}

void DesktopNotifier::Notify(const Notice& notice, const QStringList& capabilities, int serial,
                             std::function<void()> onPosted) {
    const bool actions = capabilities.contains(QStringLiteral("actions"));
    QString body = QString::fromStdString(actions ? notice.bodyWithCancel : notice.bodyWithoutCancel);
    if (capabilities.contains(QStringLiteral("body-markup"))) body = body.toHtmlEscaped();
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},  // critical
                            {QStringLiteral("desktop-entry"), QStringLiteral("vesperon")}};
    // TRANSLATORS: the notification's button that cancels the task.
    const QString cancel = QString::fromStdString(TrC("notification", "Cancel"));
    const QStringList actionList = actions ? QStringList{kCancelKey, cancel} : QStringList{};
    const QDBusMessage notify =
        Call(QStringLiteral("Notify"),
             {QStringLiteral("Vesperon"), id_, QStringLiteral("vesperon"), QString::fromStdString(notice.summary), body,
              actionList, hints, 0});  // stays until withdrawn
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(notify, kCallMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, serial, onPosted](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        onPosted();  // the server answers once the notice is up (GNOME Shell), or refused it
        const QDBusMessage reply = done->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) return;
        const uint id = reply.arguments().value(0).toUInt();
        if (serial == serial_) {
            id_ = id;
        } else if (id != 0) {
            bus_.asyncCall(Call(QStringLiteral("CloseNotification"), {id}));  // withdrawn while on its way
        }
    });
}

void DesktopNotifier::Withdraw() {
    ++serial_;
    onCancel_ = nullptr;
    if (id_ == 0) return;
    bus_.asyncCall(Call(QStringLiteral("CloseNotification"), {std::exchange(id_, 0u)}));
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
    if (id == 0 || id != id_ || key != kCancelKey) return;
    // Cancelling withdraws the notice; a server that closed it already ignores that.
    if (const auto cancel = std::exchange(onCancel_, nullptr)) cancel();
}

void DesktopNotifier::NotificationClosed(uint id, uint) {
    if (id != 0 && id == id_) id_ = 0;
}

}  // namespace vesperon
