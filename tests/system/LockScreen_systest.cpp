// Locking the screen through the power service, against python-dbusmock on private buses (see
// power.sh): logind's LockSession for our own session first, then the desktops' screen lockers on
// the session bus (org.freedesktop.ScreenSaver, at its long or KDE's short path, then
// org.gnome.ScreenSaver), each bounded in time; none taking it is a refusal.

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

#include "PowerMock.h"

using namespace vesperon::testing;
using vesperon::PowerAnswer;

namespace {

const QString kFdo = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kFdoPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kKdePath = QStringLiteral("/ScreenSaver");
const QString kGnome = QStringLiteral("org.gnome.ScreenSaver");
const QString kGnomePath = QStringLiteral("/org/gnome/ScreenSaver");
const QString kRefuse = QStringLiteral(
    "raise dbus.exceptions.DBusException('not allowed', name='org.freedesktop.DBus.Error.AccessDenied')");
// Answers long after our time limit; still short, so that the mock can tell its calls afterwards (it
// answers nothing while it sleeps).
const QString kNeverAnswer = QStringLiteral("import time; time.sleep(2.5)");

// A screen locker on the session bus, asked through its own mock handle; ended with the test.
struct Locker {
    QProcess* process = nullptr;
    MockControl control;
};

}  // namespace

class LockScreenTest : public QObject {
    Q_OBJECT

    QString phase_ = qEnvironmentVariable("VESPERON_LOGIND");
    bool mockPhase_ = phase_ == QLatin1String("mock");
    bool absentPhase_ = phase_ == QLatin1String("absent");
    // Qt's own connections wait without limit on a silent bus: made only where a bus answers.
    QDBusConnection system_ = mockPhase_ ? QDBusConnection::systemBus() : QDBusConnection(QStringLiteral("none"));
    QDBusConnection session_ =
        mockPhase_ || absentPhase_ ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("none"));
    MockControl logind_{system_, kLogind, kLogindPath};
    QList<QProcess*> lockers_;

    // Starts a locker: the freedesktop one from our template (its Lock as given), any other as a bare
    // dbusmock object with a Lock method running code.
    Locker StartLocker(const QString& service, const QString& path, const QString& code = {}) {
        const QString fdoTemplate = QFINDTESTDATA("screensaver_fdo.py");
        QProcess* process = nullptr;
        if (service == kFdo && path == kFdoPath) {
            QStringList args{QStringLiteral("--template"), fdoTemplate};
            if (!code.isEmpty()) {
                args << QStringLiteral("-p")
                     << QStringLiteral("{\"LockCode\": \"%1\"}")
                            .arg(QString(code).replace(QLatin1Char('"'), QStringLiteral("\\\"")));
            }
            process = StartMock(this, args);
        } else {
            process = StartMock(this, {service, path, service});
        }
        lockers_.append(process);
        Locker locker{process, MockControl(session_, service, path)};
        const auto registered = [&] { return session_.interface()->isServiceRegistered(service).value(); };
        if (!QTest::qWaitFor(registered, 10000)) qFatal("the mock %s did not come on the bus", qPrintable(service));
        if (!(service == kFdo && path == kFdoPath) &&
            !locker.control.AddMethod(service, QStringLiteral("Lock"), {}, {}, code)) {
            qFatal("the mock %s took no Lock method", qPrintable(service));
        }
        return locker;
    }

    static QStringList Locks(const Locker& locker) {
        QStringList locks;
        for (const QString& method : locker.control.Methods()) {
            if (method == QLatin1String("Lock")) locks.append(method);
        }
        return locks;
    }

    void RefuseLockSession() {
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("LockSession"), QStringLiteral("s"), {}, kRefuse));
    }

private slots:
    void initTestCase() {
        qRegisterMetaType<PowerAnswer>();
        if (!mockPhase_ && !absentPhase_) QSKIP("power.sh runs this with the mock logind, then without it");
        QVERIFY2(session_.isConnected(), "the private session bus is not there");
        if (mockPhase_) QVERIFY2(system_.isConnected(), "the private system bus is not there");
    }

    // Every test starts from our template's logind (LockSession as logind answers it, our session
    // "c7") and no locker on the session bus.
    void init() {
        qunsetenv("XDG_SESSION_ID");
        if (!mockPhase_) return;
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                                  QStringLiteral("ret = dbus.ObjectPath('/org/freedesktop/login1/session/c7')")));
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("LockSession"), QStringLiteral("s"), {},
                                  QStringLiteral("path = '/org/freedesktop/login1/session/' + args[0]\n"
                                                 "if path not in objects:\n"
                                                 "    raise dbus.exceptions.DBusException('No session', "
                                                 "name='org.freedesktop.login1.NoSuchSession')\n")));
        logind_.Invoke(QStringLiteral("ClearCalls"));
    }

    void cleanup() {
        for (QProcess* process : std::as_const(lockers_)) StopMock(process);
        lockers_.clear();
        const auto gone = [&] {
            return !session_.interface()->isServiceRegistered(kFdo).value() &&
                   !session_.interface()->isServiceRegistered(kGnome).value();
        };
        QVERIFY2(QTest::qWaitFor(gone, 10000), "a mock screen locker stayed on the bus");
    }

    void logindLocksOurOwnSession() {
        if (!mockPhase_) QSKIP("needs the mock logind");
        const Locker fdo = StartLocker(kFdo, kFdoPath);
        VerifyOneAnswer(RunRequest(kLock), PowerAnswer::Accepted);
        const QList<Call> calls = logind_.Calls();
        QCOMPARE(logind_.Methods(), (QStringList{QStringLiteral("GetSessionByPID"), QStringLiteral("LockSession")}));
        QCOMPARE(calls.constFirst().args, QVariantList{uint(QCoreApplication::applicationPid())});
        QCOMPARE(calls.constLast().args, QVariantList{QStringLiteral("c7")});
        QTest::qWait(200);
        QCOMPARE(Locks(fdo), QStringList{});  // logind took it: no locker is asked
    }

    // Whatever keeps logind from locking our session, the freedesktop.org locker is asked next.
    void whenLogindCannotTheScreenSaverLocks_data() {
        QTest::addColumn<QString>("getSession");   // GetSessionByPID's code; empty: ours, "c7"
        QTest::addColumn<QString>("environment");  // XDG_SESSION_ID
        QTest::addColumn<QString>("lockSession");  // LockSession's code; empty: as in init()
        QTest::addColumn<QStringList>("logindCalls");
        const QString noSession = QStringLiteral(
            "raise dbus.exceptions.DBusException('PID does not belong to any known session', "
            "name='org.freedesktop.login1.NoSessionForPID')");
        const QStringList both{QStringLiteral("GetSessionByPID"), QStringLiteral("LockSession")};
        QTest::newRow("LockSession refused") << ""
                                             << "" << kRefuse << both;
        QTest::newRow("LockSession not answered in time") << ""
                                                          << "" << kNeverAnswer << both;
        QTest::newRow("no session of ours anywhere") << noSession << ""
                                                     << "" << QStringList{both.first()};
        QTest::newRow("a session in the environment logind does not know") << noSession << "c99"
                                                                           << "" << both;
    }
    void whenLogindCannotTheScreenSaverLocks() {
        if (!mockPhase_) QSKIP("needs the mock logind");
        QFETCH(QString, getSession);
        QFETCH(QString, environment);
        QFETCH(QString, lockSession);
        QFETCH(QStringList, logindCalls);
        if (!getSession.isEmpty())
            QVERIFY(logind_.AddMethod(kManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"),
                                      QStringLiteral("o"), getSession));
        if (!lockSession.isEmpty())
            QVERIFY(logind_.AddMethod(kManager, QStringLiteral("LockSession"), QStringLiteral("s"), {}, lockSession));
        if (!environment.isEmpty()) qputenv("XDG_SESSION_ID", environment.toUtf8());
        const Locker fdo = StartLocker(kFdo, kFdoPath);
        const Locker gnome = StartLocker(kGnome, kGnomePath);
        const Outcome outcome = RunRequest(kLock);
        VerifyOneAnswer(outcome, PowerAnswer::Accepted);
        QVERIFY(outcome.largestGapMs < 500);
        QCOMPARE(logind_.Methods(), logindCalls);
        QCOMPARE(Locks(fdo).size(), 1);
        QCOMPARE(Locks(gnome).size(), 0);
    }

    // Each locker in its turn: KDE's short path when the long one is not there, GNOME's when the
    // freedesktop.org one refuses, does not answer, or is not running.
    void lockersInTurn_data() {
        QTest::addColumn<QString>("fdoPath");  // empty: no freedesktop.org locker
        QTest::addColumn<QString>("fdoCode");
        QTest::addColumn<int>("fdoLocks");
        QTest::addColumn<int>("gnomeLocks");
        QTest::newRow("KDE's short path") << kKdePath << "" << 1 << 0;
        QTest::newRow("freedesktop.org refuses") << kFdoPath << kRefuse << 1 << 1;
        QTest::newRow("freedesktop.org does not answer") << kFdoPath << kNeverAnswer << 1 << 1;
        QTest::newRow("GNOME alone") << ""
                                     << "" << 0 << 1;
    }
    void lockersInTurn() {
        if (!mockPhase_) QSKIP("needs the mock logind");
        QFETCH(QString, fdoPath);
        QFETCH(QString, fdoCode);
        QFETCH(int, fdoLocks);
        QFETCH(int, gnomeLocks);
        RefuseLockSession();
        std::optional<Locker> fdo;
        if (!fdoPath.isEmpty()) fdo = StartLocker(kFdo, fdoPath, fdoCode);
        const Locker gnome = StartLocker(kGnome, kGnomePath);
        const Outcome outcome = RunRequest(kLock);
        VerifyOneAnswer(outcome, PowerAnswer::Accepted);
        QVERIFY(outcome.largestGapMs < 500);
        if (fdo) QCOMPARE(Locks(*fdo).size(), fdoLocks);
        QCOMPARE(Locks(gnome).size(), gnomeLocks);
    }

    // None takes it: a refusal, once each locker there was asked has answered or run out of time,
    // the event loop never held up.
    void noLockerIsARefusal_data() {
        QTest::addColumn<QString>("fdoCode");  // empty: no locker runs
        QTest::addColumn<QString>("gnomeCode");
        QTest::addColumn<int>("waits");  // the calls that run to their time limit
        QTest::newRow("no locker") << ""
                                   << "" << 0;
        QTest::newRow("both refuse") << kRefuse << kRefuse << 0;
        QTest::newRow("one never answers, one refuses") << kNeverAnswer << kRefuse << 1;
        QTest::newRow("neither answers") << kNeverAnswer << kNeverAnswer << 2;
    }
    void noLockerIsARefusal() {
        QFETCH(QString, fdoCode);
        QFETCH(QString, gnomeCode);
        QFETCH(int, waits);
        if (mockPhase_) RefuseLockSession();
        std::optional<Locker> fdo;
        std::optional<Locker> gnome;
        if (!fdoCode.isEmpty()) fdo = StartLocker(kFdo, kFdoPath, fdoCode);
        if (!gnomeCode.isEmpty()) gnome = StartLocker(kGnome, kGnomePath, gnomeCode);
        const Outcome outcome = RunRequest(kLock);
        qInfo("%s: refused after %lld ms, largest event-loop gap %lld ms", QTest::currentDataTag(), outcome.elapsedMs,
              outcome.largestGapMs);
        VerifyOneAnswer(outcome, PowerAnswer::Refused);
        // Qt's coarse timers may fire 5 % early; a second of slack for the rest.
        QVERIFY2(outcome.elapsedMs >= waits * kTimeoutMs * 9 / 10, qPrintable(QString::number(outcome.elapsedMs)));
        QVERIFY2(outcome.elapsedMs < waits * kTimeoutMs + 1000, qPrintable(QString::number(outcome.elapsedMs)));
        QVERIFY(outcome.largestGapMs < 500);
        if (fdo) QCOMPARE(Locks(*fdo).size(), 1);
        if (gnome) QCOMPARE(Locks(*gnome).size(), 1);
        if (mockPhase_) QVERIFY(logind_.Methods().contains(QStringLiteral("LockSession")));
    }

    // With no logind at all (run by power.sh once the mock is gone), the locker still locks.
    void noLogindTheScreenSaverLocks() {
        if (!absentPhase_) QSKIP("power.sh runs this once the mock logind is gone");
        const Locker fdo = StartLocker(kFdo, kFdoPath);
        const Outcome outcome = RunRequest(kLock);
        VerifyOneAnswer(outcome, PowerAnswer::Accepted);
        QVERIFY(outcome.largestGapMs < 500);
        QCOMPARE(Locks(fdo).size(), 1);
    }
};

QTEST_GUILESS_MAIN(LockScreenTest)
#include "LockScreen_systest.moc"
