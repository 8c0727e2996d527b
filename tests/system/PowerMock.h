#pragma once

// What the power service's system tests share: a handle on a python-dbusmock object, and one request
// run on the event loop with what it did measured.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "platform/linux/LogindPowerService.h"

Q_DECLARE_METATYPE(vesperon::PowerAnswer)
Q_DECLARE_METATYPE(vesperon::PowerRequest)

namespace vesperon::testing {

inline const QString kLogind = QStringLiteral("org.freedesktop.login1");
inline const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
inline constexpr int kTimeoutMs = 1000;

struct Call {
    QString method;
    QVariantList args;
};

// Talks to a dbusmock object: changes its methods, reads and clears its call log.
class MockControl {
public:
    MockControl(QDBusConnection bus, QString service, QString path)
        : bus_(std::move(bus)), service_(std::move(service)), path_(std::move(path)) {}

    QDBusMessage Invoke(const QString& method, const QVariantList& args = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(service_, path_, kMock, method);
        call.setArguments(args);
        return bus_.call(call, QDBus::Block, 20000);
    }
    bool AddMethod(const QString& interface, const QString& name, const QString& in, const QString& out,
                   const QString& code) const {
        return Invoke(QStringLiteral("AddMethod"), {interface, name, in, out, code}).type() ==
               QDBusMessage::ReplyMessage;
    }
    QList<Call> Calls() const {
        const QDBusMessage reply = Invoke(QStringLiteral("GetCalls"));
        QList<Call> calls;
        if (reply.type() != QDBusMessage::ReplyMessage) return calls;
        const QDBusArgument log = reply.arguments().constFirst().value<QDBusArgument>();
        log.beginArray();
        while (!log.atEnd()) {
            quint64 time = 0;
            Call call;
            log.beginStructure();
            log >> time >> call.method >> call.args;
            log.endStructure();
            calls.append(call);
        }
        log.endArray();
        return calls;
    }
    QStringList Methods() const {
        QStringList names;
        for (const Call& call : Calls()) names.append(call.method);
        return names;
    }

private:
    QDBusConnection bus_;
    QString service_;
    QString path_;
};

// What one request did, seen from the event loop.
struct Outcome {
    QList<PowerAnswer> answers;
    bool answeredInsideRequest = false;
    bool answeredOnGuiThread = true;
    qint64 elapsedMs = 0;
    qint64 largestGapMs = 0;  // longest stretch the event loop did not run a 50 ms timer
};

// The request a flag word of the first three actions stands for.
inline PowerRequest Flags(std::uint32_t flags) { return *vesperon::RequestForFlags(flags); }
inline const PowerRequest kSuspend{PowerAction::Suspend, false};
inline const PowerRequest kHibernate{PowerAction::Hibernate, false};
inline const PowerRequest kLock{PowerAction::Lock, false};

// Runs one request with a 50 ms timer ticking throughout, and a little grace after the answer to
// catch a second one; the service is kept until then (one that goes abandons its requests).
inline Outcome RunRequest(PowerRequest request, int timeoutMs = kTimeoutMs) {
    Outcome outcome;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        outcome.largestGapMs = std::max(outcome.largestGapMs, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    QEventLoop loop;
    QTimer guard;  // far beyond any timeout of ours: a missing answer fails, never hangs
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    clock.start();
    ticker.start();
    guard.start(10 * timeoutMs + 5000);
    bool returned = false;
    LogindPowerService service(timeoutMs);
    service.Request(request, [&](PowerAnswer answer) {
        if (outcome.answers.isEmpty()) outcome.elapsedMs = clock.elapsed();
        outcome.answers.append(answer);
        outcome.answeredInsideRequest = outcome.answeredInsideRequest || !returned;
        outcome.answeredOnGuiThread =
            outcome.answeredOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
    });
    returned = true;
    loop.exec();
    outcome.largestGapMs = std::max(outcome.largestGapMs, clock.elapsed() - lastTick);
    return outcome;
}

// The single answer a request must give: later, on the GUI thread, exactly once.
inline void VerifyOneAnswer(const Outcome& outcome, PowerAnswer expected) {
    QCOMPARE(outcome.answers.size(), 1);
    QCOMPARE(outcome.answers.constFirst(), expected);
    QVERIFY(!outcome.answeredInsideRequest);
    QVERIFY(outcome.answeredOnGuiThread);
}

// Starts python-dbusmock on the session bus, with a template or as a bare object; the caller ends it
// with StopMock.
inline QProcess* StartMock(QObject* owner, const QStringList& args) {
    auto* process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(qEnvironmentVariable("VESPERON_PYTHON", QStringLiteral("/usr/bin/python3")),
                   QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session")} + args);
    return process;
}

inline void StopMock(QProcess* process) {
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(5000);
    process->deleteLater();
}

}  // namespace vesperon::testing
