// A task that falls due when another process ends (--after-pid, ScheduleAfterProcess over D-Bus),
// on the fake process monitor: nothing counts while the process runs, its end starts the warning
// at once and the request 30 seconds later; a cancel or a new task lets go of the process.

#include <QtTest>

#include "engine/Countdown.h"
#include "ui/TestContext.h"
#include "ui/widgets/ClickLabel.h"

using vesperon::AfterProcessTask;
using vesperon::PowerAction;
using vesperon::PowerRequest;
using vesperon::testing::TestApp;

namespace {

constexpr std::int64_t kPid = 4242;

}  // namespace

class AfterProcessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;
    vesperon::ui::MainWindow* main_ = nullptr;

    const vesperon::ui::MainWindow::Controls& C() const { return main_->ForTest(); }

    // What the countdown's timer would do each second, with the clock moved on by that second.
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            app_->clock.Advance(1000);
            if (main_->CountdownRunning()) main_->OnCountdownTick();
        }
    }
    void WaitFor(vesperon::TaskAction action, bool force = false) {
        main_->ScheduleAfterProcess(AfterProcessTask{action, force, true, kPid, "make"});
    }

private slots:
    void init() {
        app_ = std::make_unique<TestApp>();
        app_->processes.Start(kPid, "make");
        app_->Create();
        main_ = app_->main.get();
    }
    void cleanup() { app_.reset(); }

    void nothingCountsWhileTheProcessRuns() {
        WaitFor(vesperon::kActionReboot);
        QCOMPARE(app_->processes.watched, kPid);
        QVERIFY(!main_->CountdownRunning());
        const vesperon::TaskStatus status = main_->Status();
        QVERIFY(status.counting);
        QCOMPARE(status.afterPid, std::optional<std::int64_t>(kPid));
        QCOMPARE(status.afterProcess, std::string("make"));
        QVERIFY(!status.due);
        QCOMPARE(C().dueTimeLabel->text(), QString::fromStdString(vesperon::AfterProcessText(kPid, "make")));
        Tick(120);  // two minutes: still waiting, never warned, never asked
        QVERIFY(app_->power.requests.empty());
        QVERIFY(!C().warningPanel->isVisible());
        QVERIFY(!main_->isVisible());
    }

    // Due 30 s after the end: the warning and the window at once, the request at the due moment.
    void theEndStartsTheWarningAndTheRequestFollows_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("expected");
        QTest::newRow("reboot") << vesperon::kActionReboot << false << int(PowerAction::Reboot);
        QTest::newRow("shutdown") << vesperon::kActionShutdown << false << int(PowerAction::PowerOff);
        QTest::newRow("forced log-off") << vesperon::kActionLogOff << true << int(PowerAction::LogOff);
    }
    void theEndStartsTheWarningAndTheRequestFollows() {
        QFETCH(int, action);
        QFETCH(bool, force);
        QFETCH(int, expected);
        WaitFor(action, force);
        Tick(7);
        const vesperon::DateTime ended = app_->clock.Now();
        app_->processes.End(kPid);
        QCOMPARE(app_->processes.watched, 0);
        QVERIFY(main_->CountdownRunning());
        QVERIFY(main_->isVisible());
        QVERIFY(C().warningPanel->isVisible());
        const vesperon::TaskStatus status = main_->Status();
        QVERIFY(!status.afterPid);
        QVERIFY(status.due);
        QCOMPARE(status.due->ms - ended.ms, std::int64_t{vesperon::kWarningSeconds} * 1000);
        Tick(vesperon::kWarningSeconds - 1);
        QVERIFY(app_->power.requests.empty());  // not before its moment
        Tick();
        QCOMPARE(app_->power.requests.size(), std::size_t{1});
        QCOMPARE(int(app_->power.requests.front().action), expected);
    }

    // A cancel, or a task that takes its place, lets go of the process: its end then does nothing,
    // also after the moment it would have made the request.
    void aCancelledOrReplacedWaitLetsGo_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("cancel") << false;
        QTest::newRow("new task") << true;
    }
    void aCancelledOrReplacedWaitLetsGo() {
        QFETCH(bool, replace);
        WaitFor(vesperon::kActionShutdown);
        if (replace) {
            vesperon::PlannedSchedule plan;  // a shutdown due in an hour
            const vesperon::DateTime due{app_->clock.now.ms + 3'600'000};
            plan.task.scheduledTime = due.TimeOnly();
            plan.task.scheduledDate = due.DateOnly();
            main_->ScheduleTask(plan);
        } else {
            QVERIFY(main_->CancelTask());
            QVERIFY(!main_->Status().counting);
        }
        QCOMPARE(app_->processes.watched, 0);
        app_->processes.End(kPid);
        Tick(vesperon::kWarningSeconds + 5);
        QVERIFY(app_->power.requests.empty());
        QVERIFY(!C().warningPanel->isVisible());
        QCOMPARE(main_->CountdownRunning(), replace);
        if (replace) QVERIFY(!main_->Status().afterPid);
    }

    // A process gone before the watch is set has ended: the warning starts at once.
    void aProcessGoneBeforeTheWatchHasEnded() {
        app_->processes.running.erase(kPid);
        WaitFor(vesperon::kActionShutdown);
        QVERIFY(main_->CountdownRunning());
        QVERIFY(C().warningPanel->isVisible());
        Tick(vesperon::kWarningSeconds);
        QCOMPARE(app_->power.requests.size(), std::size_t{1});
    }
};

QTEST_MAIN(AfterProcessTest)
#include "AfterProcess_test.moc"
