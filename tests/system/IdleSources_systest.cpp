// The desktop's idle sources on the buses, against python-dbusmock on private buses (power.sh runs
// it): GNOME's Mutter idle monitor and KDE's screen saver on the session bus, logind's idle hint
// of our session and its idle inhibitors on the system bus; each gone or absent gives nothing.

#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QtTest>

#include "PowerMock.h"
#include "platform/linux/BusIdle.h"
#include "platform/linux/SystemClock.h"

using namespace vesperon::testing;

namespace {

// Bus names and paths for the mocks. kSessionPath ends in "c7": logindIdleHint writes its
// properties on that object and expects FindLogindIdle's query to read them back.
const QString kMutter = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

}  // namespace

// Checks each idle source in three states: absent gives no query, present gives its reading, and a
// query whose service has since left gives an empty reading. The logind slots use the system bus
// only in the mock phase.
class IdleSourcesTest : public QObject {
    Q_OBJECT

    bool mockPhase_ = qEnvironmentVariable("VESPERON_LOGIND") == QLatin1String("mock");
    // Both connections are made once per test object and are shared by every slot and helper.
    QDBusConnection session_ = QDBusConnection::sessionBus();
    // Outside the mock phase this names a connection that was never opened, so it is not connected
    // and no call through it waits on a system bus.
    QDBusConnection system_ = mockPhase_ ? QDBusConnection::systemBus() : QDBusConnection(QStringLiteral("none"));
    // The same clock is passed to FindLogindIdle and used to stamp IdleSinceHintMonotonic, so the
    // test and the query share one monotonic time base.
    vesperon::SystemClock clock_;

    // A bare dbusmock object on the session bus with one method; ended by the caller.
    QProcess* StartService(const QString& service, const QString& path, const QString& method, const QString& out,
                           const QString& code) {
        // Service, object path and interface, with the interface named after the service.
        QProcess* process = StartMock(this, {service, path, service});
        // Polled until the mock owns its name. qWaitFor keeps the event loop running between
        // polls, for up to 10 s; qFatal ends the whole run, since no slot can go on without the
        // mock.
        const auto registered = [&] { return session_.interface()->isServiceRegistered(service).value(); };
        if (!QTest::qWaitFor(registered, 10000)) qFatal("the mock %s did not come on the bus", qPrintable(service));
        // Adds the method with no arguments, the given out signature, and Python code run on each
        // call.
        if (!MockControl(session_, service, path).AddMethod(service, method, {}, out, code))
            qFatal("the mock %s took no method", qPrintable(service));
        return process;
    }
    // Sets one property of the mock session through the standard Properties interface. The value
    // is wrapped in QDBusVariant so that it travels as the variant that Set expects.
    void SetSession(const QString& property, const QVariant& value) {
        QDBusMessage set =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), kSessionPath,
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments({kSession, property, QVariant::fromValue(QDBusVariant(value))});
        QCOMPARE(system_.call(set, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    }
    // Returns an empty descriptor on any error reply, which the caller's isValid check turns into
    // a failure.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call.setArguments({what, who, why, mode});
        const QDBusMessage reply = system_.call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage) return {};
        return qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    }

private slots:
    // The private session bus is needed by every slot; failing here stops the run before the slots
    // begin.
    void initTestCase() { QVERIFY2(session_.isConnected(), "the private session bus is not there"); }

    void mutterIdleMonitor() {
        // Asked before the mock starts, so "none" is proved on an empty bus.
        QVERIFY(!vesperon::FindMutterIdle());  // not running: none
        QProcess* mutter = StartService(kMutter, kMutterPath, QStringLiteral("GetIdletime"), QStringLiteral("t"),
                                        QStringLiteral("ret = dbus.UInt64(760999)"));
        // GetIdletime returns a UInt64 ("t"), and the query hands it back unchanged as
        // milliseconds.
        const auto query = vesperon::FindMutterIdle();
        QVERIFY(query);
        QCOMPARE(query->Name(), std::string("GNOME Mutter IdleMonitor"));
        QCOMPARE(query->IdleMs(), std::optional<std::int64_t>(760999));
        StopMock(mutter);
        // Waits until the name has truly left the bus, so the next check cannot race the mock's
        // shutdown.
        QTRY_VERIFY(!session_.interface()->isServiceRegistered(kMutter).value());
        // The query found earlier is asked again after its service left: it must give nothing, not
        // a stale 760999.
        QCOMPARE(query->IdleMs(), std::optional<std::int64_t>());  // gone: nothing
    }

    // KDE answers in milliseconds, so it is asked on KDE only.
    void kdeScreenSaver() {
        // Started before the desktop check, so only XDG_CURRENT_DESKTOP=GNOME can make the first
        // FindKdeIdle come back empty.
        QProcess* saver = StartService(kSaver, QStringLiteral("/ScreenSaver"), QStringLiteral("GetSessionIdleTime"),
                                       QStringLiteral("u"), QStringLiteral("ret = dbus.UInt32(4200)"));
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        QVERIFY(!vesperon::FindKdeIdle());
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        const auto query = vesperon::FindKdeIdle();
        QVERIFY(query);
        QCOMPARE(query->IdleMs(), std::optional<std::int64_t>(4200));
        // Unset before the mock stops, so later slots run with no desktop set.
        qunsetenv("XDG_CURRENT_DESKTOP");
        StopMock(saver);
        QTRY_VERIFY(!session_.interface()->isServiceRegistered(kSaver).value());
    }

    // Our session's hint: not idle is 0; idle counts from IdleSinceHintMonotonic.
    void logindIdleHint() {
        if (!mockPhase_) {
            // system_ is unconnected here, so the lookup must fail at once rather than wait.
            QVERIFY(!vesperon::FindLogindIdle(clock_));  // no logind: none, at once
            return;
        }
        SetSession(QStringLiteral("IdleHint"), false);
        const auto query = vesperon::FindLogindIdle(clock_);
        QVERIFY(query);
        QCOMPARE(query->Name(), std::string("logind IdleHint"));
        QCOMPARE(query->IdleMs(), std::optional<std::int64_t>(0));
        // The property is in microseconds. Example: at 1,000,000 ms it becomes (1,000,000 −
        // 300,000) × 1000 = 700,000,000, which the query should read as 300,000 ms of idle time.
        SetSession(QStringLiteral("IdleSinceHintMonotonic"),
                   QVariant::fromValue(qulonglong(clock_.MonotonicMs() - 300'000) * 1000));
        SetSession(QStringLiteral("IdleHint"), true);
        const std::optional<std::int64_t> idle = query->IdleMs();
        QVERIFY(idle);
        // The 2 s margin covers the time between stamping the property and the query reading it.
        QVERIFY2(*idle >= 300'000 && *idle < 302'000, qPrintable(QString::number(*idle)));
        // Put back to not idle so the mock session ends the slot as it began.
        SetSession(QStringLiteral("IdleHint"), false);
    }

    // Only "idle" blockers hold an idle rule back, named "who: why".
    void logindIdleInhibitors() {
        if (!mockPhase_) {
            QVERIFY(vesperon::IdleInhibitorHolders().empty());
            return;
        }
        // Checks that no inhibitor exists before any are taken, so the final list holds only what
        // this slot adds.
        QVERIFY(vesperon::IdleInhibitorHolders().empty());
        // Only this one qualifies: "idle" is among its kinds and its mode is block. The next has
        // no "idle", and the third is "idle" only in delay mode.
        const QDBusUnixFileDescriptor player = Inhibit(QStringLiteral("sleep:idle"), QStringLiteral("mpv"),
                                                       QStringLiteral("Playing video"), QStringLiteral("block"));
        const QDBusUnixFileDescriptor updater = Inhibit(QStringLiteral("sleep"), QStringLiteral("apt"),
                                                        QStringLiteral("Upgrading"), QStringLiteral("block"));
        const QDBusUnixFileDescriptor delayer =
            Inhibit(QStringLiteral("idle"), QStringLiteral("notes"), QStringLiteral("Saving"), QStringLiteral("delay"));
        // All three calls must succeed, or the one-entry result would prove nothing about
        // filtering.
        QVERIFY(player.isValid() && updater.isValid() && delayer.isValid());
        QCOMPARE(vesperon::IdleInhibitorHolders(), std::vector<std::string>{"mpv: Playing video"});
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(IdleSourcesTest)
#include "IdleSources_systest.moc"
