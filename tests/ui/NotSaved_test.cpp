// Settings that cannot be written: the change still applies, and the user is told once, after the dialog.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "ui/Modal.h"
#include "ui/TestContext.h"

using vesperon::TryEncodeDate;
using vesperon::TryEncodeTime;
using vesperon::testing::TestApp;
using vesperon::testing::WhenModal;
using vesperon::ui::OptionsDialog;
using vesperon::ui::ScheduleDialog;

namespace {

// The store location handed to the fake settings. The expected message texts quote it word for
// word, so if this changes, kTaskText and kOptionsText must change with it.
const QString kPath = QStringLiteral("/home/someone/.config/Vesperon/registry.reg");
const QString kTaskText = QStringLiteral(
    "The task could not be saved in /home/someone/.config/Vesperon/registry.reg. It runs now, but "
    "Vesperon will not remember it at the next start. Check that the disk is not full and that the "
    "folder can be written.");
// Expected when the store reports an empty location. The " in <path>" part drops out, and the rest
// matches kTaskText word for word.
const QString kTaskTextNoPlace = QStringLiteral(
    "The task could not be saved. It runs now, but Vesperon will not remember it at the next start. "
    "Check that the disk is not full and that the folder can be written.");
const QString kOptionsText = QStringLiteral(
    "The options could not be saved in /home/someone/.config/Vesperon/registry.reg. They apply until "
    "Vesperon ends. Check that the disk is not full and that the folder can be written.");

// Answers every message box that comes up while it lives, and keeps what each showed and what
// else was true at that moment.
struct BoxCatcher {
    // A snapshot taken at the moment a box is up. dialogOpen and countdownRunning let the tests
    // check that the box comes only after the dialog has closed and the task has started.
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QWidget* parent;
        bool dialogOpen;
        bool countdownRunning;
    };
    QList<Seen> seen;
    // Polls every 10 ms for as long as the catcher lives. It is a member, so polling stops when
    // the BoxCatcher goes out of scope at the end of the test function.
    QTimer timer;

    BoxCatcher(QWidget* dialog, vesperon::ui::MainWindow* main) {
        timer.setInterval(10);
        // The timer itself is the connection's context, so the slot dies with the catcher. The
        // captured dialog and main window must outlive it.
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, dialog, main] {
            // Only the active modal widget is looked at. While the schedule or options dialog is
            // the modal one, the cast gives null and the tick does nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            seen.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget(), dialog->isVisible(),
                         main->CountdownRunning()});
            // Pressing Ok closes the box, so it is recorded once rather than on every 10 ms tick.
            // It also lets the code that raised the box go on.
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
    }
};

}  // namespace

class NotSavedTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private slots:
    // A fresh TestApp for every row, so the failing store, fake clock and sound log of one case
    // never reach the next.
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { app.reset(); }

    // fail makes every settings write fail. location is what the store reports as its path. An
    // empty expected text means no box may appear at all.
    void aTaskThatCannotBeSavedRunsAndIsReported_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");  // empty: no box
        QTest::newRow("writes fail") << true << kPath << kTaskText;
        QTest::newRow("writes fail, store names no place") << true << QString() << kTaskTextNoPlace;
        QTest::newRow("writes succeed") << false << kPath << QString();
    }
    void aTaskThatCannotBeSavedRunsAndIsReported() {
        QFETCH(bool, fail);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        // The fake store is configured before Create, so the app is built over a store that
        // already fails or succeeds.
        app->settings.failWrites = fail;
        app->settings.location = location.toStdString();
        app->Create();
        auto* main = app->main.get();
        ScheduleDialog* sched = app->schedule.get();
        main->Restore();
        // The catcher starts before the command because OpenSchedule only returns once the dialog
        // has closed. Any box therefore comes up inside that call, where only the timer can answer
        // it.
        BoxCatcher boxes(sched, main);
        // Runs once the schedule dialog is modal. It fills in a daily reboot at 9:00 with the
        // second designator, then accepts with Enter.
        WhenModal<ScheduleDialog>([](ScheduleDialog* s) {
            s->ForTest().atClockTimeRadio->setChecked(true);
            s->ForTest().hourEdit->setText(QStringLiteral("9"));
            s->ForTest().minuteEdit->setText(QStringLiteral("00"));
            // Index 1 of the designator combo is the one that turns hour 9 into 21:00, as the due
            // time checked below shows.
            s->ForTest().designatorCombo->setCurrentIndex(1);
            s->ForTest().dayCombo->setCurrentIndex(2);  // Everyday
            // Reboot is stored as action 2, which is what task.action is compared with below.
            s->ForTest().rebootRadio->click();
            // The window takes Enter only once it is the active one; pressed sooner, Enter would go to
            // the box alone, and the dialog would stay open with the test waiting on it. Never active:
            // closed, so the checks below fail instead.
            if (!QTest::qWaitForWindowActive(s)) return s->reject();
            QTest::keyClick(s->ForTest().minuteEdit, Qt::Key_Return);
        });
        main->OpenSchedule();

        // Under every row the dialog is closed when OpenSchedule returns; a failed save must not
        // keep it open.
        QVERIFY(!sched->isVisible());
        if (expected.isEmpty()) {
            QCOMPARE(boxes.seen.size(), 0);
        } else {
            // Exactly one box: the failure is reported once, even though several writes failed.
            QCOMPARE(boxes.seen.size(), 1);
            const auto& box = boxes.seen.front();
            QCOMPARE(box.title, QStringLiteral("Vesperon 2.1"));
            QCOMPARE(box.text, expected);
            QCOMPARE(box.icon, QMessageBox::Warning);
            // The box belongs to the main window, because the dialog is already gone when it
            // appears.
            QCOMPARE(box.parent, main);
            QVERIFY(!box.dialogOpen);       // the schedule dialog is closed first
            QVERIFY(box.countdownRunning);  // and the task already runs
        }
        // The same task either way: adopted, counting down, and set to start at login as every daily task.
        QCOMPARE(app->settings.writes.size(), std::size_t(7));
        // Writes are counted even when they fail, so the count is the same under every row. Only a
        // working store keeps values, so an empty map means exactly "writes failed".
        QCOMPARE(app->settings.values.empty(), fail);
        const vesperon::TaskState& task = app->ctx->task;
        QCOMPARE(task.action, 2);
        // Hour 9 with the second designator gives 21:00:00, shown below as "9:00:00 PM".
        QCOMPARE(task.dueTime, TryEncodeTime(21, 0, 0, 0).value());
        QCOMPARE(task.dueDate, TryEncodeDate(2026, 12, 16).value());
        QVERIFY(app->autostart.user);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("9:00:00 PM"));
        QCOMPARE(main->ForTest().taskCaption->text(), QStringLiteral("Reboot:"));
        QVERIFY(main->CountdownRunning());
        // Two ticks, each one 1000 ms of fake time apart. The remaining label must differ between
        // them, which shows the countdown really advances rather than only being flagged as
        // running.
        app->clock.Advance(1000);
        main->OnCountdownTick();
        const QString left = main->ForTest().remainingLabel->text();
        app->clock.Advance(1000);
        main->OnCountdownTick();
        QVERIFY(!left.isEmpty());
        QVERIFY2(main->ForTest().remainingLabel->text() != left, qPrintable(left));
    }

    void optionsThatCannotBeSavedApplyAndAreReported_data() {
        QTest::addColumn<bool>("fail");
        QTest::newRow("writes fail") << true;
        QTest::newRow("writes succeed") << false;
    }
    void optionsThatCannotBeSavedApplyAndAreReported() {
        QFETCH(bool, fail);
        // Both rows use kPath as the location, so the failing row's text is the one with the path
        // in it.
        app->settings.failWrites = fail;
        app->settings.location = kPath.toStdString();
        app->Create();
        auto* main = app->main.get();
        OptionsDialog* options = app->options.get();
        main->Restore();
        // Watches the options dialog the same way, and answers the one box that may come after it
        // closes.
        BoxCatcher boxes(options, main);
        WhenModal<OptionsDialog>([](OptionsDialog* o) {
            o->ForTest().soundsBox->setChecked(false);
            o->ForTest().warningBox->setChecked(false);
            if (!QTest::qWaitForWindowActive(o)) return o->reject();  // as above
            // Enter on a check box accepts the options dialog, like pressing Ok.
            QTest::keyClick(o->ForTest().soundsBox, Qt::Key_Return);
        });
        main->OpenOptions();

        QVERIFY(!options->isVisible());
        if (fail) {
            QCOMPARE(boxes.seen.size(), 1);
            const auto& box = boxes.seen.front();
            QCOMPARE(box.title, QStringLiteral("Vesperon 2.1"));
            QCOMPARE(box.text, kOptionsText);
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.parent, main);
            QVERIFY(!box.dialogOpen);
        } else {
            QCOMPARE(boxes.seen.size(), 0);
        }
        // Three writes, one per option flag, whether or not they succeed.
        QCOMPARE(app->settings.writes.size(), std::size_t(3));
        QVERIFY(!app->ctx->options.sounds);
        QVERIFY(!app->ctx->options.warning);
        // Sounds off applies at once: the next cue is silent.
        const std::size_t played = app->sound.played.size();
        // The count taken just before is compared after a click cue. An unchanged count proves the
        // new flag is already in force, even though it was never saved.
        app->ctx->cues.Play(vesperon::ui::Cue::Click);
        QCOMPARE(app->sound.played.size(), played);
    }
};

QTEST_MAIN(NotSavedTest)
#include "NotSaved_test.moc"
