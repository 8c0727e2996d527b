// The logind power service against python-dbusmock on private buses (see power.sh): the "system"
// bus carries a mock logind, the "session" bus gets mock session managers started here.

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

#include "PowerMock.h"

using namespace vesperon::testing;
using vesperon::LogindPowerService;
using vesperon::PowerAction;
using vesperon::PowerAnswer;
using vesperon::PowerRequest;

// Slots pick their phase from VESPERON_LOGIND, which power.sh sets. "mock" runs against the mock
// logind, "silent" runs against buses that accept connections and never answer, and otherwise
// logind is absent. The slots written for a single phase skip in the others.
class LogindPowerTest : public QObject {
    Q_OBJECT

private:
    // Read once when the object is built; every slot and init() goes by these flags.
    bool mockPhase_ = qEnvironmentVariable("VESPERON_LOGIND") == QLatin1String("mock");
    bool silentPhase_ = qEnvironmentVariable("VESPERON_LOGIND") == QLatin1String("silent");
    // Qt's own connections wait without limit on a silent bus: made only where a bus answers.
    QDBusConnection system_ = mockPhase_ ? QDBusConnection::systemBus() : QDBusConnection(QStringLiteral("none"));
    // Like system_, this stays unconnected outside the mock phase, so nothing here can hang on a
    // silent session bus.
    QDBusConnection session_ = mockPhase_ ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("none"));
    // The handle through which tests program the mock logind's methods and read the calls it
    // logged.
    MockControl logind_{system_, kLogind, kLogindPath};

    // Starts a mock session manager on the private session bus; the caller ends it.
    QProcess* StartSessionManager(const QString& service, const QString& path, const QString& interface) {
        // The interface is passed apart from the service because some rows of
        // sessionManagerGoesFirst use an interface name that differs from the service name.
        return StartMock(this, {service, path, interface});
    }
    static void Stop(QProcess* process) { StopMock(process); }

private slots:
    void initTestCase() {
        // Registered so the data columns and QVariant can carry the enum and the request type.
        qRegisterMetaType<PowerAnswer>();
        qRegisterMetaType<PowerRequest>();
        // No bus answers outside the mock phase, so there is nothing to check.
        if (!mockPhase_) return;
        QVERIFY2(system_.isConnected(), "the private bus is not there");
        // power.sh must already have put the mock logind on the bus; without it every logind slot
        // would fail for an unrelated reason.
        QVERIFY2(system_.interface()->isServiceRegistered(kLogind), "the mock logind is not on the private bus");
    }

    // Every test starts from a logind that allows everything and knows our session as "c7".
    void init() {
        if (!mockPhase_) return;
        // Every Can* answers "yes" by default. Tests that need another answer add the method again
        // with their own code.
        for (const char* ask : {"CanPowerOff", "CanReboot", "CanHalt", "CanSuspend", "CanHibernate"})
            QVERIFY(logind_.AddMethod(kManager, QLatin1String(ask), {}, QStringLiteral("s"),
                                      QStringLiteral("ret = 'yes'")));
        // Each act takes the one boolean "interactive" (signature "b") and returns nothing.
        for (const char* act : {"PowerOff", "Reboot", "Halt", "Suspend", "Hibernate"})
            QVERIFY(logind_.AddMethod(kManager, QLatin1String(act), QStringLiteral("b"), {}, {}));
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("TerminateSession"), QStringLiteral("s"), {}, {}));
        // Tests expect "c7", the last part of this path, to reach TerminateSession as its
        // argument.
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                                  QStringLiteral("ret = dbus.ObjectPath('/org/freedesktop/login1/session/c7')")));
        // Cleared so that only GetSessionByPID names the session, unless a test sets the variable
        // itself.
        qunsetenv("XDG_SESSION_ID");
        // Empties the mock's call log, so Calls() and Methods() see only the calls of the request
        // under test.
        logind_.Invoke(QStringLiteral("ClearCalls"));
    }

    // From the row names, adding 4 makes a request forced (1→5, 9→13, 2→6). Forced or not, the
    // same method is asked and the same action follows.
    void eachRequestAsksThenActs_data() {
        QTest::addColumn<PowerRequest>("request");
        QTest::addColumn<QString>("ask");
        QTest::addColumn<QString>("act");
        QTest::newRow("1 shutdown") << Flags(1) << "CanHalt"
                                    << "Halt";
        QTest::newRow("5 shutdown, forced") << Flags(5) << "CanHalt"
                                            << "Halt";
        QTest::newRow("9 power off") << Flags(9) << "CanPowerOff"
                                     << "PowerOff";
        QTest::newRow("13 power off, forced") << Flags(13) << "CanPowerOff"
                                              << "PowerOff";
        QTest::newRow("2 reboot") << Flags(2) << "CanReboot"
                                  << "Reboot";
        QTest::newRow("6 reboot, forced") << Flags(6) << "CanReboot"
                                          << "Reboot";
        QTest::newRow("suspend") << kSuspend << "CanSuspend"
                                 << "Suspend";
        QTest::newRow("hibernate") << kHibernate << "CanHibernate"
                                   << "Hibernate";
    }
    void eachRequestAsksThenActs() {
        QFETCH(PowerRequest, request);
        QFETCH(QString, ask);
        QFETCH(QString, act);
        // A request asks logind first, and only after "yes" does it act.
        VerifyOneAnswer(RunRequest(request), PowerAnswer::Accepted);
        const QList<Call> calls = logind_.Calls();
        // Exactly two calls: a third would mean a retry or some extra call.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].method, ask);
        QCOMPARE(calls[1].method, act);
        // The action is never interactive.
        QCOMPARE(calls[1].args, QVariantList{false});  // interactive = false
        // The list comparison above goes by value; this line pins the argument's type to bool, as
        // the "b" signature needs.
        QCOMPARE(calls[1].args.constFirst().metaType(), QMetaType::fromType<bool>());
    }

    // Only a lowercase "yes" lets a request through. "no", "challenge", "na", an upper-case "YES",
    // an empty string and an error reply all refuse.
    void onlyYesLetsTheRequestThrough_data() {
        QTest::addColumn<PowerRequest>("request");
        QTest::addColumn<QString>("ask");
        QTest::addColumn<QString>("code");
        QTest::addColumn<PowerAnswer>("answer");
        const PowerAnswer refused = PowerAnswer::Refused;
        const QString accessDenied =
            QStringLiteral("raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')");
        QTest::newRow("9 no") << Flags(9) << "CanPowerOff"
                              << "ret = 'no'" << refused;
        QTest::newRow("9 challenge") << Flags(9) << "CanPowerOff"
                                     << "ret = 'challenge'" << refused;
        QTest::newRow("9 na") << Flags(9) << "CanPowerOff"
                              << "ret = 'na'" << refused;
        QTest::newRow("9 YES") << Flags(9) << "CanPowerOff"
                               << "ret = 'YES'" << refused;
        QTest::newRow("1 no") << Flags(1) << "CanHalt"
                              << "ret = 'no'" << refused;
        QTest::newRow("5 challenge") << Flags(5) << "CanHalt"
                                     << "ret = 'challenge'" << refused;
        QTest::newRow("2 na") << Flags(2) << "CanReboot"
                              << "ret = 'na'" << refused;
        QTest::newRow("6 empty") << Flags(6) << "CanReboot"
                                 << "ret = ''" << refused;
        QTest::newRow("13 error reply") << Flags(13) << "CanPowerOff" << accessDenied << refused;
        // Builds six rows each for suspend and hibernate: five answer strings plus one error
        // reply.
        for (const auto& [request, ask] : {std::pair{kSuspend, "CanSuspend"}, std::pair{kHibernate, "CanHibernate"}}) {
            for (const char* answer : {"no", "challenge", "na", "YES", ""}) {
                QTest::addRow("%s %s", ask, answer)
                    << request << ask << QStringLiteral("ret = '%1'").arg(QLatin1String(answer)) << refused;
            }
            QTest::addRow("%s error reply", ask) << request << ask << accessDenied << refused;
        }
    }
    void onlyYesLetsTheRequestThrough() {
        QFETCH(PowerRequest, request);
        QFETCH(QString, ask);
        QFETCH(QString, code);
        QFETCH(PowerAnswer, answer);
        // Replaces init()'s "yes" for this row's ask.
        QVERIFY(logind_.AddMethod(kManager, ask, {}, QStringLiteral("s"), code));
        VerifyOneAnswer(RunRequest(request), answer);
        // Only the ask shows up in the log: no action was sent after a refusal.
        QCOMPARE(logind_.Methods(), QStringList{ask});  // asked, nothing requested
    }

    // The ask says "yes", but the action itself replies with an error; that must count as a
    // refusal, not an acceptance.
    void errorReplyToTheRequestIsARefusal_data() {
        QTest::addColumn<PowerRequest>("request");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("signature");
        QTest::newRow("9 power off denied") << Flags(9) << "PowerOff"
                                            << "b";
        QTest::newRow("1 halt denied") << Flags(1) << "Halt"
                                       << "b";
        QTest::newRow("2 reboot denied") << Flags(2) << "Reboot"
                                         << "b";
        QTest::newRow("4 terminate denied") << Flags(4) << "TerminateSession"
                                            << "s";
        QTest::newRow("suspend denied") << kSuspend << "Suspend"
                                        << "b";
        QTest::newRow("hibernate denied") << kHibernate << "Hibernate"
                                          << "b";
    }
    void errorReplyToTheRequestIsARefusal() {
        QFETCH(PowerRequest, request);
        QFETCH(QString, act);
        QFETCH(QString, signature);
        // The signature comes from the row, because TerminateSession takes a string where the
        // power actions take "b".
        QVERIFY(logind_.AddMethod(
            kManager, act, signature, {},
            QStringLiteral("raise dbus.exceptions.DBusException('Interactive authentication "
                           "required.', name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')")));
        VerifyOneAnswer(RunRequest(request), PowerAnswer::Refused);
        // Checks the action was really sent, so the refusal comes from its reply and not from an
        // earlier step.
        QVERIFY(logind_.Methods().contains(act));
    }

    // A reply whose signature does not match gives Error rather than Refused, and no action
    // follows.
    void replyOfTheWrongFormIsAnError_data() {
        QTest::addColumn<PowerRequest>("request");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("code");
        QTest::newRow("CanReboot gives a number") << Flags(2) << "CanReboot"
                                                  << ""
                                                  << "u"
                                                  << "ret = 1";
        // An empty out signature: the reply carries no value at all.
        QTest::newRow("CanPowerOff gives nothing") << Flags(9) << "CanPowerOff"
                                                   << ""
                                                   << ""
                                                   << "";
        // A string instead of an object path, met while resolving the session for a forced log off
        // (4).
        QTest::newRow("GetSessionByPID gives a string") << Flags(4) << "GetSessionByPID"
                                                        << "u"
                                                        << "s"
                                                        << "ret = 'c7'";
        QTest::newRow("CanSuspend gives a boolean") << kSuspend << "CanSuspend"
                                                    << ""
                                                    << "b"
                                                    << "ret = True";
        QTest::newRow("CanHibernate gives two strings") << kHibernate << "CanHibernate"
                                                        << ""
                                                        << "ss"
                                                        << "ret = ('yes', 'yes')";
    }
    void replyOfTheWrongFormIsAnError() {
        QFETCH(PowerRequest, request);
        QFETCH(QString, method);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, code);
        QVERIFY(logind_.AddMethod(kManager, method, in, out, code));
        VerifyOneAnswer(RunRequest(request), PowerAnswer::Error);
        const QStringList methods = logind_.Methods();
        // No action of any kind may have reached logind after a malformed reply.
        for (const char* act : {"PowerOff", "Reboot", "Halt", "TerminateSession", "Suspend", "Hibernate"})
            QVERIFY2(!methods.contains(QLatin1String(act)), act);
    }

    // The mock sleeps for 2.5 s before "yes", which outlasts the service's limit, so the request
    // must time out.
    void lateAnswerIsARefusalAndNeverBlocks() {
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("CanPowerOff"), {}, QStringLiteral("s"),
                                  QStringLiteral("import time; time.sleep(2.5); ret = 'yes'")));
        const Outcome outcome = RunRequest(Flags(13));
        qInfo("late answer: refused after %lld ms, largest event-loop gap %lld ms", outcome.elapsedMs,
              outcome.largestGapMs);
        VerifyOneAnswer(outcome, PowerAnswer::Refused);
        // The lower bound shows the refusal came from the time limit and not from an early
        // failure.
        QVERIFY(outcome.elapsedMs >= kTimeoutMs * 9 / 10);  // Qt's coarse timers may fire 5 % early
        QVERIFY(outcome.elapsedMs < kTimeoutMs + 1000);
        // A largest event-loop gap below 500 ms shows the wait never blocked the thread.
        QVERIFY(outcome.largestGapMs < 500);
        // Once the mock has answered "yes" after all, still nothing is requested and nothing answers twice.
        QCOMPARE(logind_.Methods(), QStringList{QStringLiteral("CanPowerOff")});
        // Gives a late PowerOff, or a second answer, time to show before the log is checked again.
        QTest::qWait(300);
        QCOMPARE(logind_.Methods(), QStringList{QStringLiteral("CanPowerOff")});
    }

    // The program ends with a request in flight: the service goes first, while its connection is
    // still being made or while logind has not answered yet. Nothing answers afterwards, nothing
    // more is asked, and the service's end waits only for the connection being made (ASan sees
    // to the rest: no use of the request after it is gone).
    void aServiceThatGoesAbandonsItsRequests_data() {
        // At 0 ms the service is destroyed while its connection is still being made; at 600 ms,
        // while CanPowerOff is being asked.
        QTest::addColumn<int>("goAfterMs");
        QTest::newRow("connecting") << 0;
        QTest::newRow("asking") << 600;
    }
    void aServiceThatGoesAbandonsItsRequests() {
        if (!mockPhase_) QSKIP("needs the mock logind");
        QFETCH(int, goAfterMs);
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("CanPowerOff"), {}, QStringLiteral("s"),
                                  QStringLiteral("import time; time.sleep(1.5); ret = 'yes'")));
        // Counted by the callback; it must stay 0, since no answer may come once the service is
        // gone.
        int answers = 0;
        QElapsedTimer ending;
        {
            // Built in an inner scope so its destructor runs at the closing brace. The timer
            // starts just before that brace, so it measures the teardown alone.
            LogindPowerService service(kTimeoutMs);
            service.Request(Flags(9), [&answers](PowerAnswer) { ++answers; });
            // qWait runs the event loop, letting the connection and the ask go on until the
            // service ends.
            QTest::qWait(goAfterMs);  // the mock is asleep in CanPowerOff: not asked now
            ending.start();
        }
        const qint64 endingMs = ending.elapsed();
        qInfo("the service ended in %lld ms", endingMs);
        // Teardown may wait at most half a call's time, for a connection still being made, plus
        // 500 ms of slack.
        QVERIFY(endingMs < kTimeoutMs / 2 + 500);  // at most the wait for a bus that does not answer
        // 2500 ms is well past the mock's 1.5 s sleep, so its "yes" has arrived by the time
        // answers is read.
        QTest::qWait(2500);                        // past the moment logind says "yes"
        QCOMPARE(answers, 0);
        const QStringList asked = logind_.Methods();
        // CanPowerOff was asked only when the service lived 600 ms; at 0 ms it was gone before
        // asking.
        QCOMPARE(asked.contains(QStringLiteral("CanPowerOff")), goAfterMs > 0);
        QVERIFY(!asked.contains(QStringLiteral("PowerOff")));
    }

    // A forced log off (4) looks up our session by PID first and ends with TerminateSession.
    void forcedLogOffTerminatesOurSession() {
        VerifyOneAnswer(RunRequest(Flags(4)), PowerAnswer::Accepted);
        const QList<Call> calls = logind_.Calls();
        QStringList methods;
        for (const Call& call : calls) methods.append(call.method);
        QVERIFY(methods.contains(QStringLiteral("GetSessionByPID")));
        // The PID is sent as uint to match GetSessionByPID's "u" signature.
        QCOMPARE(calls.constFirst().args, QVariantList{uint(QCoreApplication::applicationPid())});
        QCOMPARE(calls.constLast().method, QStringLiteral("TerminateSession"));
        QCOMPARE(calls.constLast().args, QVariantList{QStringLiteral("c7")});
    }

    // With no session manager on the session bus, a plain log off (0) also goes to logind.
    void plainLogOffWithoutSessionManagerGoesToLogind() {
        VerifyOneAnswer(RunRequest(Flags(0)), PowerAnswer::Accepted);
        const QList<Call> calls = logind_.Calls();
        QCOMPARE(calls.constLast().method, QStringLiteral("TerminateSession"));
        QCOMPARE(calls.constLast().args, QVariantList{QStringLiteral("c7")});
    }

    // When GetSessionByPID fails, XDG_SESSION_ID is the fallback; with neither source, the request
    // is refused.
    void sessionFromTheEnvironmentWhenLogindDoesNotKnowUs_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<PowerAnswer>("answer");
        QTest::newRow("XDG_SESSION_ID set") << "c9" << PowerAnswer::Accepted;
        QTest::newRow("no session anywhere") << "" << PowerAnswer::Refused;
    }
    void sessionFromTheEnvironmentWhenLogindDoesNotKnowUs() {
        QFETCH(QString, environment);
        QFETCH(PowerAnswer, answer);
        QVERIFY(logind_.AddMethod(kManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                                  QStringLiteral("raise dbus.exceptions.DBusException('PID does not belong to any "
                                                 "known session', name='org.freedesktop.login1.NoSessionForPID')")));
        if (!environment.isEmpty()) qputenv("XDG_SESSION_ID", environment.toUtf8());
        VerifyOneAnswer(RunRequest(Flags(4)), answer);
        const QList<Call> calls = logind_.Calls();
        // Without a session id only the lookup happened, and nothing was terminated.
        if (environment.isEmpty()) {
            QCOMPARE(logind_.Methods(), QStringList{QStringLiteral("GetSessionByPID")});
        } else {
            QCOMPARE(calls.constLast().method, QStringLiteral("TerminateSession"));
            // The environment's value is passed on as it stands, "c9" here.
            QCOMPARE(calls.constLast().args, QVariantList{environment});
        }
    }

    // Each row gives a session manager, the logout method with its in signature, and the exact
    // arguments the service must send.
    void sessionManagerGoesFirst_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("GNOME") << "org.gnome.SessionManager"
                               << "/org/gnome/SessionManager"
                               << "org.gnome.SessionManager"
                               << "Logout"
                               << "u" << QVariantList{1u};
        QTest::newRow("KDE Plasma") << "org.kde.Shutdown"
                                    << "/Shutdown"
                                    << "org.kde.Shutdown"
                                    << "logout"
                                    << "" << QVariantList{};
        QTest::newRow("older KDE") << "org.kde.ksmserver"
                                   << "/KSMServer"
                                   << "org.kde.KSMServerInterface"
                                   << "logout"
                                   << "iii" << QVariantList{0, 0, 0};
        QTest::newRow("Xfce") << "org.xfce.SessionManager"
                              << "/org/xfce/SessionManager"
                              << "org.xfce.Session.Manager"
                              << "Logout"
                              << "bb" << QVariantList{false, true};
        QTest::newRow("LXQt") << "org.lxqt.session"
                              << "/LXQtSession"
                              << "org.lxqt.session"
                              << "logout"
                              << "" << QVariantList{};
        QTest::newRow("MATE") << "org.mate.SessionManager"
                              << "/org/mate/SessionManager"
                              << "org.mate.SessionManager"
                              << "Logout"
                              << "u" << QVariantList{1u};
    }
    // A plain log off (0) goes to the session manager alone. A forced one (4) passes it by and
    // terminates the session through logind.
    void sessionManagerGoesFirst() {
        QFETCH(QString, service);
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QString, signature);
        QFETCH(QVariantList, args);
        QVERIFY(session_.isConnected());
        QProcess* manager = StartSessionManager(service, path, interface);
        // Waits up to 10 s for the mock to own its name before it is programmed.
        QTRY_VERIFY_WITH_TIMEOUT(session_.interface()->isServiceRegistered(service), 10000);
        const MockControl control(session_, service, path);
        QVERIFY(control.AddMethod(interface, method, signature, {}, {}));

        VerifyOneAnswer(RunRequest(Flags(0)), PowerAnswer::Accepted);
        // QTRY_COMPARE, because the call may reach the mock's log only after the answer has come
        // back.
        QTRY_COMPARE(control.Calls().size(), 1);
        const Call call = control.Calls().constFirst();
        QCOMPARE(call.method, method);
        QCOMPARE(call.args, args);
        // The plain log off never touched logind, not even GetSessionByPID.
        QVERIFY(logind_.Calls().isEmpty());

        // Forced, the session manager is passed by.
        VerifyOneAnswer(RunRequest(Flags(4)), PowerAnswer::Accepted);
        // Still 1: the forced request did not ask the session manager.
        QCOMPARE(control.Calls().size(), 1);
        QCOMPARE(logind_.Calls().constLast().method, QStringLiteral("TerminateSession"));
        Stop(manager);
    }

    // When the session manager fails, by an error reply or by running out of time, logind still
    // ends the session, and the request is accepted.
    void failingSessionManagerLeavesItToLogind_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("error reply") << "raise dbus.exceptions.DBusException('Logout interface is only available "
                                        "during the Running phase', name='org.gnome.SessionManager.NotInRunning')";
        QTest::newRow("no answer in time") << "import time; time.sleep(2.5)";
    }
    void failingSessionManagerLeavesItToLogind() {
        QFETCH(QString, code);
        const QString gnome = QStringLiteral("org.gnome.SessionManager");
        QProcess* manager = StartSessionManager(gnome, QStringLiteral("/org/gnome/SessionManager"), gnome);
        QTRY_VERIFY_WITH_TIMEOUT(session_.interface()->isServiceRegistered(gnome), 10000);
        const MockControl control(session_, gnome, QStringLiteral("/org/gnome/SessionManager"));
        QVERIFY(control.AddMethod(gnome, QStringLiteral("Logout"), QStringLiteral("u"), {}, code));
        const Outcome outcome = RunRequest(Flags(0));
        VerifyOneAnswer(outcome, PowerAnswer::Accepted);
        // Even in the row where the manager times out, the event loop never stalls for 500 ms or
        // more.
        QVERIFY(outcome.largestGapMs < 500);
        QCOMPARE(logind_.Calls().constLast().method, QStringLiteral("TerminateSession"));
        // The manager was asked exactly once before logind took over.
        QCOMPARE(control.Calls().size(), 1);
        Stop(manager);
    }

    // Run by power.sh once the mock is gone, and again with no bus at all.
    void noLogindIsARefusalWithinTheTimeout_data() {
        QTest::addColumn<PowerRequest>("request");
        // Every log-off and power flag value used above, plus suspend, hibernate and lock below.
        for (uint flags : {0u, 1u, 2u, 4u, 5u, 6u, 9u, 13u}) QTest::addRow("%u", flags) << Flags(flags);
        QTest::newRow("suspend") << kSuspend;
        QTest::newRow("hibernate") << kHibernate;
        QTest::newRow("lock") << kLock;
    }
    void noLogindIsARefusalWithinTheTimeout() {
        // Runs only when logind is gone from a bus that does answer.
        if (mockPhase_ || silentPhase_) QSKIP("power.sh runs this once the mock logind is gone");
        QFETCH(PowerRequest, request);
        const Outcome outcome = RunRequest(request);
        VerifyOneAnswer(outcome, PowerAnswer::Refused);
        // A missing name fails fast, so the refusal must come before the time limit, not at it.
        QVERIFY2(outcome.elapsedMs < kTimeoutMs, qPrintable(QString::number(outcome.elapsedMs)));
        QVERIFY(outcome.largestGapMs < 500);
    }

    // Run by power.sh with both buses at sockets that accept connections and never answer.
    void silentBusIsARefusalWithoutStallingTheGuiThread_data() { noLogindIsARefusalWithinTheTimeout_data(); }
    // Both buses accept connections and stay silent, so only the service's own time limits bring
    // an answer.
    void silentBusIsARefusalWithoutStallingTheGuiThread() {
        if (!silentPhase_) QSKIP("power.sh runs this with silent buses");
        QFETCH(PowerRequest, request);
        const Outcome outcome = RunRequest(request);
        VerifyOneAnswer(outcome, PowerAnswer::Refused);
        // A log-off waits for both buses, each half a call's time; scheduling slack on top.
        QVERIFY2(outcome.elapsedMs < kTimeoutMs + 250, qPrintable(QString::number(outcome.elapsedMs)));
        // Tighter than the 500 ms used elsewhere: against a silent bus the thread must never block
        // for more than 100 ms.
        QVERIFY2(outcome.largestGapMs <= 100, qPrintable(QString::number(outcome.largestGapMs)));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(LogindPowerTest)
#include "LogindPower_systest.moc"
