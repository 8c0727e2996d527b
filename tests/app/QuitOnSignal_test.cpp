// The end-of-session signals turned into the program's normal exit.

#include "app/QuitOnSignal.h"

#include <cerrno>
#include <csignal>

#include <sys/ioctl.h>

#include <QSocketNotifier>
#include <QtTest>

class QuitOnSignalTest : public QObject {
    Q_OBJECT
private slots:
    // A handler runs between any two instructions of the program, also between a failed call and
    // the reading of its errno. Its own write fails once the socket is full (nothing drains it while
    // the event loop is busy), and that failure must not show in the interrupted code's errno.
    void theHandlerLeavesErrnoAsItFoundIt_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void theHandlerLeavesErrnoAsItFoundIt() {
        QFETCH(int, signal);
        int exits = 0;
        const vesperon::QuitOnSignal quit([&exits] { ++exits; });
        const auto* notifier = quit.findChild<QSocketNotifier*>();
        QVERIFY(notifier);
        const int readEnd = static_cast<int>(notifier->socket());
        bool full = false;
        for (int i = 0; i < 100000 && !full; ++i) {
            int before = 0;
            QCOMPARE(ioctl(readEnd, FIONREAD, &before), 0);
            errno = EDOM;
            raise(signal);
            const int after = errno;
            QCOMPARE(after, EDOM);
            int queued = 0;
            QCOMPARE(ioctl(readEnd, FIONREAD, &queued), 0);
            full = queued == before;  // this signal's byte did not get in
        }
        QVERIFY2(full, "the signal socket never filled up, so a failing write was never tried");
        // The signals still end the program once the event loop runs.
        QTRY_COMPARE(exits, 1);
    }
};

QTEST_GUILESS_MAIN(QuitOnSignalTest)
#include "QuitOnSignal_test.moc"
