// The schedule dialog's "When idle for": what ok sets and stores, what it refuses, and the main
// window's course with the rule (the task line, the idle line, the warning and input during it).
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "engine/IdleRule.h"
#include "ui/Modal.h"
#include "ui/SchedFixture.h"
#include "ui/TestContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"

using vesperon::testing::AnswerNextMessageBox;
using vesperon::testing::FakeIdleSource;
using vesperon::testing::WhenModal;
using vesperon::ui::ScheduleDialog;

class SchedIdleTest : public QObject, vesperon::testing::SchedFixture {
    Q_OBJECT

    // Sets "When idle for" count and unit (0 minutes, 1 hours) with an action, and clicks ok.
    void SetIdleTask(const QString& count, int unit, bool respect = false) {
        WhenModal<ScheduleDialog>([=](ScheduleDialog* s) {
            s->ForTest().whenIdleRadio->click();
            s->ForTest().idleCountEdit->setText(count);
            s->ForTest().idleUnitCombo->setCurrentIndex(unit);
            s->ForTest().respectInhibitorsBox->setChecked(respect);
            s->ForTest().suspendRadio->click();
            emit s->ForTest().okLink->clicked();
        });
        app->main->OpenSchedule();
    }
    QString Stored(const char* name) { return QString::fromStdString(app->settings.values[name]); }

private slots:
    void init() { CreateApp(); }
    void cleanup() { DropApp(); }

    void okSetsAndStoresTheRule() {
        FakeIdleSource& source = app->idle.Offer();
        source.idleMs = 760'999;
        SetIdleTask(QStringLiteral("90"), 0, true);
        const auto& m = app->main->ForTest();
        QCOMPARE(m.taskCaption->text(), QStringLiteral("Suspend:"));
        QCOMPARE(m.dueTimeLabel->text(), QStringLiteral("when idle for 1 hour 30 minutes"));
        QCOMPARE(source.watchedMs, std::optional<std::int64_t>(90 * 60'000 - 30'000));
        QCOMPARE(Stored("sd_idle"), QStringLiteral("90"));
        QCOMPARE(Stored("sd_idle_inhibit"), QStringLiteral("1"));
        QCOMPARE(Stored("sd_task"), QStringLiteral("4"));
        QCOMPARE(Stored("sd_daily"), QStringLiteral("0"));
        QVERIFY(app->main->Status().counting);
        QVERIFY(!app->main->CountdownRunning());  // no countdown while it waits
        app->main->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->main.get()));
        QTRY_COMPARE(m.remainingLabel->text(), QStringLiteral("Idle 0:12:40 of 1:30:00"));
    }

    // Refused with the message, nothing stored: no idle source here, or a count out of range.
    void refusals_data() {
        QTest::addColumn<bool>("source");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("no idle source") << false << "45" << QString::fromStdString(vesperon::NoIdleSourceMessage());
        QTest::newRow("zero") << true << "0"
                              << "Value must be between 1 and 999.";
        QTest::newRow("not a number") << true << "1h"
                                      << "Please check your input.";
    }
    void refusals() {
        QFETCH(bool, source);
        QFETCH(QString, count);
        QFETCH(QString, message);
        if (source) app->idle.Offer();
        ShowDialog();
        C().whenIdleRadio->click();
        C().idleCountEdit->setText(count);
        auto box = AnswerNextMessageBox();
        emit C().okLink->clicked();
        QVERIFY(box->seen);
        QCOMPARE(box->text, message);
        QVERIFY(sched->isVisible());
        QVERIFY(app->settings.writes.empty());
        QVERIFY(!app->main->Status().counting);
    }

    // The source says idle at N - 30 s: the warning as for a clock task, window forward and the
    // notification; input during it: the warning and the notification go, the rule waits again.
    void inputDuringTheWarningGoesBackToWaiting() {
        FakeIdleSource& source = app->idle.Offer();
        SetIdleTask(QStringLiteral("2"), 0);
        const auto& m = app->main->ForTest();
        source.Idle();
        QVERIFY(app->main->CountdownRunning());
        QVERIFY(!m.warningPanel->isHidden());
        QTRY_VERIFY(app->main->isVisible());
        QVERIFY(app->notifier.shown);
        source.Active();
        QVERIFY(!app->main->CountdownRunning());
        QVERIFY(m.warningPanel->isHidden());
        QVERIFY(!app->notifier.shown);
        QCOMPARE(app->notifier.log.back(), std::string("withdraw"));
        QVERIFY(app->main->Status().counting);  // not cancelled
        QCOMPARE(m.dueTimeLabel->text(), QStringLiteral("when idle for 2 minutes"));
        QVERIFY(app->power.requests.empty());
    }

private:
    const ScheduleDialog::Controls& C() { return sched->ForTest(); }
};

QTEST_MAIN(SchedIdleTest)
#include "SchedIdle_test.moc"
