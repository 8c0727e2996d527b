/*
 * Drives the main window's countdown through the fake clock, power service, notifier, sound player
 * and settings that TestApp holds. Create, StartTask, Tick and main come from the CountdownFixture
 * base. A test adopts or resumes a task, ticks the clock toward the due second, and checks labels,
 * colours, the tray icon, window placement, notifications, power requests, sounds and settings
 * writes. ExitCodeOf runs a tick inside an event loop to tell whether the program ended or ran on.
 * init builds a fresh TestApp before every test and cleanup drops it afterwards, so no state
 * carries from one test to the next.
 */
#include <utility>

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QWindow>

#include "ui/CountdownFixture.h"
#include "ui/EventLoop.h"
#include "ui/Modal.h"
#include "ui/Pictures.h"
#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Style.h"

using vesperon::DateTime;
using vesperon::PowerAnswer;
using vesperon::TryEncodeDate;
using vesperon::TryEncodeTime;
using vesperon::testing::AnswerNextMessageBox;
using vesperon::testing::FakeFileNames;
using vesperon::testing::RunEventLoop;
using vesperon::testing::TestApp;
using vesperon::testing::WhenModal;
using vesperon::ui::ColorFromBGR;
using vesperon::ui::ScheduleDialog;
namespace colour = vesperon::ui::colour;

// Both types are registered as metatypes so that they can serve as QFETCH columns.
Q_DECLARE_METATYPE(PowerAnswer)
Q_DECLARE_METATYPE(vesperon::PowerAction)

class MainCountdownTest : public QObject, vesperon::testing::CountdownFixture {
    Q_OBJECT

    // Runs step inside the application's event loop: 0 when it ended the program, 99 when the
    // program went on running for the grace period.
    static int ExitCodeOf(std::function<void()> step) { return RunEventLoop(std::move(step), 300, 99); }

    // Accepts the schedule dialog with an exact time today and the given action.
    void Adopt(int hour, int minute, int designator, QRadioButton* ScheduleDialog::Controls::*action,
               bool force = false) {
        // The handler is registered before OpenSchedule, which opens the dialog. It fills the
        // dialog in once the dialog is modal.
        WhenModal<ScheduleDialog>([=](ScheduleDialog* s) {
            s->ForTest().atClockTimeRadio->setChecked(true);
            s->ForTest().hourEdit->setText(QString::number(hour));
            // The minute is zero-padded to two digits, so 0 becomes "00".
            s->ForTest().minuteEdit->setText(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
            // Adopt(9, 0, 1, ...) gives "9:00:00 PM" and a due time of 21:00, so index 1 selects
            // PM.
            s->ForTest().designatorCombo->setCurrentIndex(designator);
            // Index 0 keeps the due date on the clock's own day, for example 12/16/2026.
            s->ForTest().dayCombo->setCurrentIndex(0);
            (s->ForTest().*action)->click();
            s->ForTest().forceBox->setChecked(force);
            // The link's signal is emitted directly, with no mouse involved.
            emit s->ForTest().okLink->clicked();
        });
        main->OpenSchedule();
    }

    QColor TitleColour() const { return main->ForTest().titleBar->BrushColour(); }
    qint64 TrayIconKey() const { return main->ForTest().trayIcon->icon().cacheKey(); }

private slots:
    void init() { app = std::make_unique<TestApp>(); }

    void cleanup() {
        // main is cleared before the app goes, so no test can use a window pointer from a
        // destroyed app.
        main = nullptr;
        app.reset();
    }

    void adoptingATaskShowsItAndStartsTheCountdown() {
        Create();
        // A forced reboot at 9:00 PM becomes task action 2 with force set.
        Adopt(9, 0, 1, &ScheduleDialog::Controls::rebootRadio, true);
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->CountdownForTest().beat, 0);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("9:00:00 PM"));
        QCOMPARE(main->ForTest().dueDateLabel->text(), QStringLiteral("12/16/2026"));
        QCOMPARE(main->ForTest().dueDateLabel->toolTip(), QStringLiteral("December 16, 2026"));
        QCOMPARE(main->ForTest().clockDateLabel->toolTip(), QStringLiteral("December 16, 2026"));
        // The date label sits 5 px to the right of the end of the time label.
        QCOMPARE(main->ForTest().dueDateLabel->x(),
                 main->ForTest().dueTimeLabel->x() + main->ForTest().dueTimeLabel->width() + 5);
        QCOMPARE(main->ForTest().taskCaption->text(), QStringLiteral("Reboot:"));
        const vesperon::TaskState& task = app->ctx->task;
        QCOMPARE(task.action, 2);
        QVERIFY(task.force);
        QVERIFY(task.powerOff);
        QCOMPARE(task.dueTime, TryEncodeTime(21, 0, 0, 0).value());
        QCOMPARE(task.dueDate, TryEncodeDate(2026, 12, 16).value());
        QVERIFY(!main->ForTest().statusPanel->isHidden());
        QVERIFY(!main->ForTest().blinker->isHidden());
        QVERIFY(main->ForTest().warningPanel->isHidden());
        QVERIFY(!main->ForTest().logoPanel->isHidden());
        // The open cue plays when the dialog appears and the task-start cue plays when the task is
        // adopted.
        QCOMPARE(app->sound.played, (std::vector<std::string>{FakeFileNames().openCue, FakeFileNames().taskStartCue}));

        // A cancelled dialog leaves the running countdown alone.
        WhenModal<ScheduleDialog>([](ScheduleDialog* s) { emit s->ForTest().cancelLink->clicked(); });
        main->OpenSchedule();
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("9:00:00 PM"));
    }

    void taskAdoptedTwentySecondsBeforeRunsAtZero() {
        // The clock is set to 14:05:40 and the task to 2:06 PM, 20 s ahead. The first tick leaves
        // 19 s and shows 2:05:41.
        app->clock.Set(2026, 12, 16, 14, 5, 40);
        Create();
        Adopt(2, 6, 1, &ScheduleDialog::Controls::shutdownRadio);
        Tick();
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("0 hour(s)  0 minute(s)  19 second(s)"));
        QCOMPARE(main->ForTest().clockTimeLabel->text(), QStringLiteral("2:05:41 PM"));
        QCOMPARE(main->ForTest().clockDateLabel->text(), QStringLiteral("12/16/2026"));
        QVERIFY(!main->ForTest().warningPanel->isHidden());
        // On the first warning tick the box and the title take the hover colour with no text. On
        // the next tick the text appears, both turn to the title colour and the blinker hides.
        QCOMPARE(main->ForTest().warningLabel->text(), QString());  // the first tick's text is empty
        QCOMPARE(main->ForTest().warningBox->BrushColour(), ColorFromBGR(colour::kHover));
        QCOMPARE(TitleColour(), ColorFromBGR(colour::kHover));
        QVERIFY(!main->ForTest().blinker->isHidden());
        QVERIFY(!main->isVisible());  // R never equals 30: not brought forward
        Tick();
        QCOMPARE(main->ForTest().warningLabel->text(),
                 QStringLiteral("This computer is Shutting down!\nClick Cancel to abort."));
        QCOMPARE(main->ForTest().warningBox->BrushColour(), ColorFromBGR(colour::kTitle));
        QCOMPARE(TitleColour(), ColorFromBGR(colour::kTitle));
        QVERIFY(main->ForTest().blinker->isHidden());
        // 19 seconds, minus this tick and 17 more, leaves 1 second.
        for (int i = 0; i < 17; ++i) Tick();
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("0 hour(s)  0 minute(s)  1 second(s)"));
        QVERIFY(app->power.requests.empty());
        QCOMPARE(ExitCodeOf([this] { Tick(); }), 99);  // the fake refuses: the program runs on
        // The request is a power-off with force false, because Adopt defaults force to false.
        QCOMPARE(app->power.requests, (std::vector<vesperon::PowerRequest>{{vesperon::PowerAction::PowerOff, false}}));
        QVERIFY(!main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));
        QCOMPARE(main->ForTest().dueDateLabel->text(), QString());
        QCOMPARE(main->ForTest().remainingLabel->text(), QString());
        QVERIFY(main->ForTest().statusPanel->isHidden());
        QVERIFY(main->ForTest().warningPanel->isHidden());
    }

    void outcomes_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<PowerAnswer>("answer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("status");
        // 0: the program ended, as Exit ends it; 99: it ran on.
        QTest::newRow("accepted") << 1 << PowerAnswer::Accepted << 1 << 0 << "< cancelled >";
        QTest::newRow("refused") << 3 << PowerAnswer::Refused << 1 << 99 << "< cancelled >";
        QTest::newRow("error") << 2 << PowerAnswer::Error << 1 << 99 << "< error >";
        // Actions 0, 7, 8 and -1 send no request, yet the countdown still stops.
        QTest::newRow("no action") << 0 << PowerAnswer::Accepted << 0 << 99 << "< cancelled >";
        QTest::newRow("action 7") << 7 << PowerAnswer::Accepted << 0 << 99 << "< cancelled >";
        QTest::newRow("action 8") << 8 << PowerAnswer::Accepted << 0 << 99 << "< cancelled >";
        QTest::newRow("action -1") << -1 << PowerAnswer::Accepted << 0 << 99 << "< cancelled >";
        // The machine comes back from a sleep: the program goes on, the one-off task is done.
        QTest::newRow("suspend accepted") << 4 << PowerAnswer::Accepted << 1 << 99 << "< suspended >";
        QTest::newRow("hibernate accepted") << 5 << PowerAnswer::Accepted << 1 << 99 << "< hibernated >";
        QTest::newRow("suspend refused") << 4 << PowerAnswer::Refused << 1 << 99 << "< cancelled >";
        QTest::newRow("hibernate error") << 5 << PowerAnswer::Error << 1 << 99 << "< error >";
        // The screen locked: the program goes on, as after a sleep.
        QTest::newRow("lock accepted") << 6 << PowerAnswer::Accepted << 1 << 99 << "< locked >";
    }

    void outcomes() {
        QFETCH(int, action);
        QFETCH(PowerAnswer, answer);
        QFETCH(int, requests);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        Create();
        app->power.answer = answer;
        // The due moment is 1 s ahead, so a single default tick reaches it.
        StartTask(action, 1000);
        QCOMPARE(ExitCodeOf([this] { Tick(); }), exitCode);  // the tick lands on the due moment
        QCOMPARE(static_cast<int>(app->power.requests.size()), requests);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), status);
        QVERIFY(!main->CountdownRunning());
    }

    // A tick that shows zero before the moment itself (400 ms early) waits for the next one: the
    // request never comes before the second shown as due.
    void heldZeroWaitsForTheMoment() {
        Create();
        app->power.answer = PowerAnswer::Accepted;
        // After a 1000 ms tick, 400 ms remain while the label already shows 0 seconds. Tick(400)
        // then lands exactly on the due moment.
        StartTask(1, 1400);
        QCOMPARE(ExitCodeOf([this] { Tick(); }), 99);
        QVERIFY(app->power.requests.empty());
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("0 hour(s)  0 minute(s)  0 second(s)"));
        QCOMPARE(ExitCodeOf([this] { Tick(400); }), 0);
        QCOMPARE(app->power.requests, (std::vector<vesperon::PowerRequest>{{vesperon::PowerAction::PowerOff, false}}));
        QVERIFY(!main->CountdownRunning());
    }

    // A daily suspend or hibernate, resumed at start-up, sleeps at its moment and counts down to the
    // next day's at once: no restart, nothing written, and waking up nine hours later neither runs it
    // nor cancels it.
    void dailySleepCountsDownToTheNextDay_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<vesperon::PowerAction>("request");
        QTest::newRow("suspend") << 4 << "Suspend:" << vesperon::PowerAction::Suspend;
        QTest::newRow("hibernate") << 5 << "Hibernate:" << vesperon::PowerAction::Hibernate;
        QTest::newRow("lock") << 6 << "Lock Screen:" << vesperon::PowerAction::Lock;
    }
    void dailySleepCountsDownToTheNextDay() {
        QFETCH(int, action);
        QFETCH(QString, caption);
        QFETCH(vesperon::PowerAction, request);
        // The clock is set to 21:59:58 and the stored daily task to 10:00 PM, 2 s away: the first
        // tick leaves 1 s and the second reaches the moment.
        app->clock.Set(2026, 12, 16, 21, 59, 58);
        app->settings.values = {{"sd_daily", "1"},
                                {"sd_task", std::to_string(action)},
                                {"sd_poweroff", "1"},
                                {"sd_force", "1"},
                                {"sd_time", "10:00:00 PM"}};
        // A snapshot of the settings, compared at the end to prove that nothing was written.
        const auto before = app->settings.values;
        app->power.answer = PowerAnswer::Accepted;
        Create();
        QStringList events;
        connect(main, &vesperon::ui::MainWindow::taskChanged, this, [&](const QString& e) { events << e; });
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().taskCaption->text(), caption);
        Tick();
        QVERIFY(app->power.requests.empty());
        Tick();
        QCOMPARE(app->power.requests, (std::vector<vesperon::PowerRequest>{{request, false}}));
        // One carried-out event and one started event, each emitted once through taskChanged.
        QCOMPARE(events, (QStringList{QStringLiteral("carried-out"), QStringLiteral("started")}));
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("10:00:00 PM"));
        QCOMPARE(main->ForTest().dueDateLabel->text(), QStringLiteral("12/17/2026"));
        QCOMPARE(main->ForTest().taskCaption->text(), caption);
        QVERIFY(main->Status().due == DateTime{TryEncodeDate(2026, 12, 17)->ms + TryEncodeTime(22, 0, 0, 0)->ms});
        QVERIFY(main->Status().daily);

        // The wall clock and the boot-time clock move together, as they do across a real sleep.
        app->clock.now.ms += 9 * 3'600'000;  // asleep until 7:00 the next morning
        app->clock.boottimeMs += 9 * 3'600'000;
        Tick();
        QVERIFY(main->CountdownRunning());
        // From 22:00:00, nine hours later is 07:00:00, and the tick adds one second. That leaves
        // 14:59:59 until 22:00.
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("14 hour(s)  59 minute(s)  59 second(s)"));
        QCOMPARE(app->power.requests.size(), 1u);
        QCOMPARE(events.size(), 2);
        QCOMPARE(app->settings.values, before);
        QVERIFY(app->settings.writes.empty());
        // One tick-sound and the start cue of the resume, no second start cue for the next day.
        QCOMPARE(app->sound.played, (std::vector<std::string>{FakeFileNames().taskStartCue, FakeFileNames().clickCue}));
    }

    // The machine slept through a daily suspend's moment (the lid closed before it): it is not run on
    // waking, and not lost either; a one-off task is cancelled as a shutdown would be.
    void sleepTaskMissedWhileAsleep_data() {
        QTest::addColumn<QString>("daily");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("status");
        QTest::newRow("daily") << "1" << true << "10:00:00 PM";
        QTest::newRow("one-off") << "0" << false << "< cancelled... >";
    }
    void sleepTaskMissedWhileAsleep() {
        QFETCH(QString, daily);
        QFETCH(bool, running);
        QFETCH(QString, status);
        // The clock is set to 21:00 with the task at 22:00. A one-off task is not resumed from
        // settings, so StartTask recreates it one hour ahead.
        app->clock.Set(2026, 12, 16, 21, 0, 0);
        app->settings.values = {{"sd_daily", daily.toStdString()},
                                {"sd_task", "4"},
                                {"sd_poweroff", "1"},
                                {"sd_force", "0"},
                                {"sd_time", "10:00:00 PM"}};
        app->power.answer = PowerAnswer::Accepted;
        Create();
        if (!main->CountdownRunning()) StartTask(4, 3'600'000);  // not resumed: the same task for today only
        Tick();
        // The sleep carries the clock past the due moment, so the task must be skipped rather than
        // run.
        app->clock.now.ms += 10 * 3'600'000;  // asleep from 21:00 until 7:00
        app->clock.boottimeMs += 10 * 3'600'000;
        Tick();
        QVERIFY(app->power.requests.empty());
        QCOMPARE(main->CountdownRunning(), running);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), status);
        if (running) {
            QCOMPARE(main->ForTest().dueDateLabel->text(), QStringLiteral("12/17/2026"));
            // The catch-up tick leaves the remaining label empty. The next tick shows 14:59:57,
            // the time from 07:00:03 to 22:00.
            QCOMPARE(main->ForTest().remainingLabel->text(), QString());
            Tick();
            QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("14 hour(s)  59 minute(s)  57 second(s)"));
        }
        QVERIFY(app->settings.writes.empty());
    }

    // The system answers only once the machine is back, after the user has set another task: that
    // task stays as it is.
    void lateSleepAnswerLeavesANewTaskAlone() {
        Create();
        // hold keeps the power request unanswered until Answer is called.
        app->power.hold = true;
        StartTask(4, 1000);
        Tick();
        QCOMPARE(app->power.requests.size(), 1u);
        // The new task starts while the first request is still pending, so the late answer must
        // leave it untouched.
        StartTask(2, 60'000);
        app->power.Answer(PowerAnswer::Accepted);
        QVERIFY(main->CountdownRunning());
        QCOMPARE(app->ctx->task.action, 2);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));  // as the tick left it
    }

    void lateErrorDoesNotCancelANewTask() {
        Create();
        app->power.hold = true;
        StartTask(1, 1000);
        Tick();
        QCOMPARE(app->power.requests.size(), 1u);
        StartTask(2, 60'000);  // the user sets a new task while the system has not answered
        app->power.Answer(PowerAnswer::Error);
        QVERIFY(main->CountdownRunning());
        QVERIFY(main->ForTest().dueTimeLabel->text() != QStringLiteral("< error >"));
    }

    void warningOffStillBringsForwardAndRuns() {
        Create();
        app->ctx->options.warning = false;
        // The task is 32 s ahead: the first tick leaves 31 s and the second reaches 30, the point
        // where the window comes forward.
        StartTask(1, 32'000);
        Tick();
        QVERIFY(!main->isVisible());
        Tick();  // 30 left
        QVERIFY(main->isVisible());
        for (int i = 0; i < 29; ++i) {
            Tick();
            QVERIFY(main->ForTest().warningPanel->isHidden());
            QCOMPARE(TitleColour(), ColorFromBGR(colour::kTitle));
        }
        // 30 s, minus the 29 ticks, leaves 1 s, so this tick reaches zero and sends the request.
        Tick();
        QCOMPARE(app->power.requests.size(), 1u);
    }

    void atThirtyTheWindowComesForwardAndClosesOthers() {
        Create();
        // The window starts in the tray with the About dialog open, to show that the 30-second
        // mark raises one and closes the other.
        main->SendToTray();
        app->about->show();
        StartTask(1, 31'000);
        Tick();
        QVERIFY(main->isVisible());
        QVERIFY(!(main->windowState() & Qt::WindowMinimized));
        QVERIFY(!app->about->isVisible());
        QCOMPARE(app->about->result(), vesperon::ui::kModalCancel);
        // Above other programs' windows for the warning, and no longer once it is over.
        QVERIFY(main->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(main->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        main->CancelTask();
        QVERIFY(!(main->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(main->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(main->isVisible());
    }

    // The window comes forward once the notification server has taken the notice (GNOME would
    // otherwise hold the notice back behind its own banner for the window), or after a second at
    // most; not at all when the task ended meanwhile.
    void theWindowFollowsTheNotice_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("forward");
        QTest::newRow("server answers") << "answer" << true;
        QTest::newRow("server silent") << "silent" << true;
        QTest::newRow("cancelled meanwhile") << "cancel" << false;
    }
    void theWindowFollowsTheNotice() {
        QFETCH(QString, then);
        QFETCH(bool, forward);
        Create();
        main->SendToTray();
        // The notifier does not answer on its own: its callback waits in pending until the test
        // calls it.
        app->notifier.answers = false;
        StartTask(1, 31'000);
        Tick();
        QVERIFY(app->notifier.shown);
        QVERIFY(app->notifier.pending);
        // 300 ms pass with no answer and the window is still hidden.
        QTest::qWait(300);
        QVERIFY(!main->isVisible());  // not before the answer
        // exchange clears pending before the call, so the late-answer call further down is skipped
        // in this row.
        if (then == QStringLiteral("answer")) std::exchange(app->notifier.pending, nullptr)();
        if (then == QStringLiteral("cancel")) main->CancelTask();
        if (then == QStringLiteral("answer")) QVERIFY(main->isVisible());
        // About 1.3 s have passed since the tick, which is beyond the one-second fallback.
        QTest::qWait(1000);  // the longest wait has passed
        QCOMPARE(main->isVisible(), forward);
        QCOMPARE(bool(main->windowFlags() & Qt::WindowStaysOnTopHint), forward);
        if (app->notifier.pending) app->notifier.pending();  // a late answer changes nothing
        QCOMPARE(main->isVisible(), forward);
    }

    void theScheduleDialogKeepsOthersOpenAtThirtyAndStaysAtZero() {
        Create();
        app->schedule->show();
        app->about->show();
        StartTask(1, 31'000);
        Tick();
        QVERIFY(main->isVisible());
        QVERIFY(app->about->isVisible());
        QVERIFY(!(main->windowFlags() & Qt::WindowStaysOnTopHint));  // not above its own dialog
        for (int i = 0; i < 30; ++i) Tick();
        QCOMPARE(app->power.requests.size(), 1u);
        QVERIFY(!app->about->isVisible());
        QVERIFY(app->schedule->isVisible());
        QVERIFY(main->isVisible());  // a dialog is still open: the main window stays
    }

    void atZeroWithNoDialogTheWindowGoesToTheTray() {
        Create();
        main->show();
        StartTask(1, 1000);
        Tick();
        QVERIFY(!main->isVisible() || main->isMinimized());  // to the tray, or the task bar without one
        QCOMPARE(app->power.requests.size(), 1u);
    }

    // The warning also goes out as a desktop notification, taken back however the task ends; its
    // Cancel cancels as the window's Cancel does.
    void theWarningIsAlsoANotification_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("requests");
        QTest::newRow("cancelled in the window") << "window" << 0;
        QTest::newRow("cancelled in the notification") << "notification" << 0;
        QTest::newRow("carried out") << "run" << 1;
        QTest::newRow("replaced by a new task") << "replaced" << 0;
    }
    void theWarningIsAlsoANotification() {
        QFETCH(QString, end);
        QFETCH(int, requests);
        Create();
        StartTask(2, 31'000);
        Tick();  // 30 left: the window comes forward, the warning starts
        QCOMPARE(app->notifier.log, std::vector<std::string>{"show: This computer is Restarting!"});
        QCOMPARE(app->notifier.shown->bodyWithCancel, "Due at 2:06:04 PM, 12/16/2026. Choose Cancel to abort.");
        Tick();  // the warning goes on: no second notification
        QCOMPARE(app->notifier.log.size(), 1u);
        if (end == QStringLiteral("window")) emit main->ForTest().cancelLink->clicked();
        if (end == QStringLiteral("notification")) app->notifier.Cancel();
        if (end == QStringLiteral("run")) {
            // The loop ends once the countdown stops and never runs more than 29 ticks.
            for (int i = 0; i < 29 && main->CountdownRunning(); ++i) Tick();
        }
        if (end == QStringLiteral("replaced")) StartTask(1, 600'000);
        // Every ending, including a replacement by a new task, withdraws the notice last.
        QCOMPARE(app->notifier.log.back(), std::string("withdraw"));
        QVERIFY(!app->notifier.shown);
        QCOMPARE(int(app->power.requests.size()), requests);
        if (end != QStringLiteral("replaced")) {
            QVERIFY(!main->CountdownRunning());
            QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));
        }
    }

    void noNotificationWithTheWarningOff() {
        Create();
        app->ctx->options.warning = false;
        StartTask(1, 31'000);
        for (int i = 0; i < 5; ++i) Tick();
        QVERIFY(!app->notifier.shown);
        QVERIFY(std::find(app->notifier.log.begin(), app->notifier.log.end(),
                          "show: This computer is Shutting down!") == app->notifier.log.end());
    }

    void cancelDuringTheWarning() {
        Create();
        StartTask(3, 10'000);
        Tick();
        Tick();
        QVERIFY(!main->ForTest().warningPanel->isHidden());
        // The sound log is emptied so that only sounds caused by the cancel remain.
        app->sound.played.clear();
        emit main->ForTest().cancelLink->clicked();
        QVERIFY(!main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));
        QVERIFY(main->ForTest().statusPanel->isHidden());
        QVERIFY(main->ForTest().warningPanel->isHidden());
        QVERIFY(!main->ForTest().logoPanel->isHidden());
        QCOMPARE(TitleColour(), ColorFromBGR(colour::kTitle));
        // After a cancel, the tray shows the resting icon again.
        QCOMPARE(TrayIconKey(), vesperon::ui::pictures::AppIcon().cacheKey());
        QCOMPARE(app->sound.played, std::vector<std::string>{FakeFileNames().clickCue});
        // The cancelled action stays in the task, and nothing is written to settings.
        QCOMPARE(app->ctx->task.action, 3);
        QVERIFY(app->settings.writes.empty());
        QVERIFY(app->power.requests.empty());
    }

    void stopMenu() {
        Create();
        QVERIFY(main->ForTest().cancelTaskMenu);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 main->ForTest().dueRowPlate, main->ForTest().clockRowPlate, main->ForTest().clockTimeLabel,
                 main->ForTest().dueTimeLabel, main->ForTest().dueDateLabel, main->ForTest().clockDateLabel}) {
            // All six widgets use a custom context menu.
            QCOMPARE(w->contextMenuPolicy(), Qt::CustomContextMenu);
        }
        // aboutToShow brings the action's text and enabled state up to date. With no task, it
        // names Shutdown and stays disabled.
        emit main->ForTest().cancelTaskMenu->aboutToShow();
        QCOMPARE(main->ForTest().cancelTaskAction->text(), QStringLiteral("cancel Shutdown"));
        QVERIFY(!main->ForTest().cancelTaskAction->isEnabled());  // no task counts down

        Adopt(9, 0, 1, &ScheduleDialog::Controls::logOffRadio);
        // A double-click updates the same action: it now names the adopted Log Off and is enabled.
        emit main->ForTest().clockDateLabel->doubleClicked();
        QCOMPARE(main->ForTest().cancelTaskAction->text(), QStringLiteral("cancel Log Off"));
        QVERIFY(main->ForTest().cancelTaskAction->isEnabled());
        main->ForTest().cancelTaskAction->trigger();
        QVERIFY(!main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));
        // After the cancel, the action keeps the Log Off text but is disabled.
        emit main->ForTest().dueRowPlate->doubleClicked();
        QCOMPARE(main->ForTest().cancelTaskAction->text(), QStringLiteral("cancel Log Off"));
        QVERIFY(!main->ForTest().cancelTaskAction->isEnabled());
    }

    void clockSetBackUndoesTheWarning() {
        Create();
        // Three ticks take the 21 s down to 18 s, inside the warning.
        StartTask(1, 21'000);
        Tick();
        Tick();
        Tick();
        QVERIFY(!main->ForTest().warningPanel->isHidden());
        // 18 s plus 15 s, minus the next tick's second, gives 32 s. That is above 30, so the
        // warning is undone.
        app->clock.now.ms -= 15'000;
        Tick();
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("0 hour(s)  0 minute(s)  32 second(s)"));
        QVERIFY(main->ForTest().warningPanel->isHidden());
        QVERIFY(!main->ForTest().logoPanel->isHidden());
        QCOMPARE(TitleColour(), ColorFromBGR(colour::kTitle));
        QCOMPARE(main->ForTest().warningBox->BrushColour(), ColorFromBGR(colour::kTitle));
    }

    void missedAndLateTicks_data() {
        QTest::addColumn<qint64>("wallJump");
        QTest::addColumn<qint64>("sleep");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("carriedOut");
        // The task is 2200 ms ahead, so after one tick 1200 ms remain. A 2400 ms tick lands 1200
        // ms past the moment and still runs it; a 3000 ms tick lands 1800 ms past and is treated
        // as missed.
        QTest::newRow("late tick, awake") << qint64{0} << qint64{0} << 2400 << true;
        QTest::newRow("suspend") << qint64{60'000} << qint64{60'000} << 1000 << false;
        QTest::newRow("clock jump") << qint64{3'600'000} << qint64{0} << 1000 << false;
        QTest::newRow("very late tick") << qint64{0} << qint64{0} << 3000 << false;
    }

    void missedAndLateTicks() {
        QFETCH(qint64, wallJump);
        QFETCH(qint64, sleep);
        QFETCH(int, delay);
        QFETCH(bool, carriedOut);
        Create();
        StartTask(1, 2200);
        Tick();
        QCOMPARE(main->ForTest().remainingLabel->text(), QStringLiteral("0 hour(s)  0 minute(s)  1 second(s)"));
        app->clock.now.ms += wallJump;
        // The boot-time clock advances only in rows where the machine slept. A wall jump alone
        // stands for a clock change.
        app->clock.boottimeMs += sleep;
        Tick(delay);
        QCOMPARE(app->power.requests.size(), carriedOut ? 1u : 0u);
        QCOMPARE(main->ForTest().dueTimeLabel->text(),
                 carriedOut ? QStringLiteral("< cancelled >") : QStringLiteral("< cancelled... >"));
        QVERIFY(!main->CountdownRunning());
    }

    void trayIconAlternatesAndBlinkerShowsAgainForANewTask() {
        Create();
        StartTask(1, 100'000);
        QList<qint64> keys;
        for (int i = 0; i < 4; ++i) {
            Tick();
            // The tray icon is recorded after each tick, at 99, 98, 97 and 96 seconds left.
            keys << TrayIconKey();
        }
        const qint64 appKey = vesperon::ui::pictures::AppIcon().cacheKey();
        const qint64 liveKey = vesperon::ui::pictures::LiveIcon().cacheKey();
        QVERIFY(appKey != liveKey);
        QCOMPARE(keys, (QList<qint64>{appKey, liveKey, appKey, liveKey}));  // 99, 98, 97, 96 left
        QVERIFY(main->ForTest().blinker->isHidden());
        // beat counts the ticks since the task started and is reset to 0 when a new task is
        // adopted.
        QCOMPARE(main->CountdownForTest().beat, 3);
        Adopt(11, 0, 1, &ScheduleDialog::Controls::shutdownRadio);
        QCOMPARE(main->CountdownForTest().beat, 0);
        // The blinker shows again for the new task and hides on its second tick.
        QVERIFY(!main->ForTest().blinker->isHidden());
        Tick();
        QVERIFY(!main->ForTest().blinker->isHidden());
        Tick();
        QVERIFY(main->ForTest().blinker->isHidden());
    }

    void resumeAtStartUp() {
        // The clock is set to 20:15 with a stored daily reboot at 9:00 PM. sd_force 1 and
        // sd_poweroff 0 come back as the dialog's checkboxes, and opt_warn 0 turns the warning
        // off.
        app->clock.Set(2026, 12, 16, 20, 15, 0);
        app->settings.values = {{"sd_daily", "1"},         {"sd_task", "2"},    {"sd_poweroff", "0"}, {"sd_force", "1"},
                                {"sd_time", "9:00:00 PM"}, {"opt_sounds", "1"}, {"opt_warn", "0"}};
        Create();
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("9:00:00 PM"));
        QCOMPARE(main->ForTest().dueDateLabel->text(), QStringLiteral("12/16/2026"));
        QCOMPARE(main->ForTest().dueDateLabel->toolTip(), QStringLiteral("December 16, 2026"));
        QCOMPARE(main->ForTest().taskCaption->text(), QStringLiteral("Reboot:"));
        QVERIFY(!main->ForTest().statusPanel->isHidden());
        QVERIFY(!main->ForTest().blinker->isHidden());
        QCOMPARE(app->sound.played, std::vector<std::string>{FakeFileNames().taskStartCue});
        QVERIFY(app->ctx->options.sounds);
        QVERIFY(!app->ctx->options.warning);
        QVERIFY(app->settings.writes.empty());
        // The schedule dialog shows the resumed action and flags.
        app->schedule->show();
        QVERIFY(app->schedule->ForTest().rebootRadio->isChecked());
        QVERIFY(app->schedule->ForTest().forceBox->isChecked());
        QVERIFY(!app->schedule->ForTest().powerOffBox->isChecked());
    }

    void resumeWithAnUnknownActionKeepsTheCaption() {
        app->settings.values = {
            {"sd_daily", "1"}, {"sd_task", "7"}, {"sd_poweroff", "1"}, {"sd_force", "0"}, {"sd_time", "11:00:00 PM"}};
        Create();
        QVERIFY(main->CountdownRunning());
        QCOMPARE(main->ForTest().taskCaption->text(), QStringLiteral("Shutdown:"));
    }

    void failedResumeStaysIdle() {
        // With no sd_time stored, the resume fails. The action is still read into the task, but no
        // cue plays.
        app->settings.values = {{"sd_daily", "1"}, {"sd_task", "3"}, {"sd_poweroff", "1"}, {"sd_force", "0"}};
        Create();
        QVERIFY(!main->CountdownRunning());
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< not set >"));
        QCOMPARE(app->ctx->task.action, 3);
        QVERIFY(app->sound.played.empty());
    }

    void dailyValueNotANumberIsReportedAtStartUp() {
        app->settings.values = {{"sd_daily", "abc"}, {"opt_warn", "0"}, {"opt_sounds", "0"}};
        // The answer is armed before Create because the box appears during start-up. QTRY_VERIFY
        // waits for it in case it comes after Create returns.
        auto box = AnswerNextMessageBox();
        Create();
        QTRY_VERIFY(box->seen);
        QCOMPARE(box->text, QStringLiteral("'abc' is not a valid integer value."));
        QCOMPARE(box->title, QStringLiteral("Vesperon 2.1"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, 1);
        QVERIFY(!main->CountdownRunning());
        // The bad daily value stops the reading of the remaining settings, so both options keep
        // their defaults.
        QVERIFY(app->ctx->options.warning);  // the options keep their defaults
        QVERIFY(app->ctx->options.sounds);
    }

    // The stored value is the user's text, not ours to render: markup shows as written, and a huge
    // value is cut so the box fits on the screen.
    void theDailyValueShowsAsPlainTextAndCut_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // U+2026, the single ellipsis character.
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("bold") << QStringLiteral("<b>1</b>") << QStringLiteral("<b>1</b>");
        QTest::newRow("link and picture") << QStringLiteral("<a href=\"x\"><img src=\"/etc/passwd\">1</a>")
                                          << QStringLiteral("<a href=\"x\"><img src=\"/etc/passwd\">1</a>");
        QTest::newRow("entity") << QStringLiteral("&lt;1&gt;") << QStringLiteral("&lt;1&gt;");
        // 500000 nines are cut to their first 64 characters. In the markup row, "<h1>" plus 60
        // letters likewise makes 64 characters before the ellipsis.
        QTest::newRow("huge") << QString(500000, QLatin1Char('9')) + QStringLiteral("x")
                              << QString(64, QLatin1Char('9')) + ellipsis;
        QTest::newRow("huge markup") << QStringLiteral("<h1>") + QString(200000, QLatin1Char('a'))
                                     << QStringLiteral("<h1>") + QString(60, QLatin1Char('a')) + ellipsis;
    }
    void theDailyValueShowsAsPlainTextAndCut() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        app->settings.values = {{"sd_daily", stored.toStdString()}};
        auto box = AnswerNextMessageBox();
        Create();
        QTRY_VERIFY(box->seen);
        QCOMPARE(box->text, QStringLiteral("'") + shown + QStringLiteral("' is not a valid integer value."));
        // Plain text format keeps the stored markup from being rendered in the box.
        QCOMPARE(box->format, Qt::PlainText);
        QVERIFY(!main->CountdownRunning());
    }
};

QTEST_MAIN(MainCountdownTest)
#include "MainCountdown_test.moc"
