// A dialog minimised and restored by the window system keeps what it had; the schedule dialog's
// clock rests while the dialog cannot be seen and is current as soon as it can.

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>

#include "ui/TestContext.h"

using vesperon::testing::TestApp;

class DialogRestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    // Both helpers change only the minimised bit and keep every other window-state bit, so a
    // restore returns the dialog to the state it had before.
    static void Minimise(QWidget* window) { window->setWindowState(window->windowState() | Qt::WindowMinimized); }
    static void Restore(QWidget* window) { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); }

private slots:
    void init() {
        app = std::make_unique<TestApp>();
        // The clock is held at 14:05:33.250, which fixes the first label text checked below.
        app->clock.Set(2026, 12, 16, 14, 5, 33, 250);
        app->Create();
    }
    void cleanup() { app.reset(); }

    void scheduleClockRestsWhileMinimisedAndCatchesUpOnRestore() {
        vesperon::ui::ScheduleDialog* sched = app->schedule.get();
        sched->show();
        QVERIFY(QTest::qWaitForWindowExposed(sched));
        QVERIFY(sched->ForTest().clockTimer->isActive());
        QCOMPARE(sched->ForTest().clockLabel->text(),
                 QStringLiteral("Date: 02:05:33 PM   Wednesday,  December 16, 2026"));
        // A typed value that has to survive the minimise and restore.
        sched->ForTest().hourEdit->setText(QStringLiteral("7"));

        Minimise(sched);
        QVERIFY(!sched->ForTest().clockTimer->isActive());
        // 61,000 ms moves the held clock from 14:05:33.250 to 14:06:34.250, so the label checked
        // after the restore shows it was brought up to date rather than left at the older time.
        app->clock.Advance(61'000);
        Restore(sched);
        QVERIFY(sched->ForTest().clockTimer->isActive());
        QCOMPARE(sched->ForTest().clockLabel->text(),
                 QStringLiteral("Date: 02:06:34 PM   Wednesday,  December 16, 2026"));
        QCOMPARE(sched->ForTest().hourEdit->text(), QStringLiteral("7"));  // a restore is not a new appearance

        // Hiding stops the timer just as minimising does.
        sched->hide();
        QVERIFY(!sched->ForTest().clockTimer->isActive());
    }

    void optionsKeepUnconfirmedTicksThroughARestore() {
        vesperon::ui::OptionsDialog* options = app->options.get();
        // Taken before the first show, to tell a dialog kept where it was moved from one put back
        // at its designed place.
        const QPoint designed = options->pos();
        options->show();
        QVERIFY(QTest::qWaitForWindowExposed(options));
        QVERIFY(options->ForTest().soundsBox->isChecked());
        options->ForTest().soundsBox->setChecked(false);
        options->ForTest().autoLoadBox->setChecked(false);
        Minimise(options);
        // The move happens while minimised, so the check below shows the restore kept the new
        // place.
        options->move(designed + QPoint(40, 40));  // where the user left it
        Restore(options);
        QVERIFY(!options->ForTest().soundsBox->isChecked());
        QVERIFY(!options->ForTest().autoLoadBox->isChecked());
        QCOMPARE(options->pos(), designed + QPoint(40, 40));
    }
};

QTEST_MAIN(DialogRestoreTest)
#include "DialogRestore_test.moc"
