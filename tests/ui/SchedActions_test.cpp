// The schedule dialog's action radios: the six actions in their column, their keys, the flags each
// enables, and the number each is stored as.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/ProgramPicker.h"
#include "ui/SchedFixture.h"
#include "ui/TestContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"

class SchedActionsTest : public QObject, vesperon::testing::SchedFixture {
    Q_OBJECT

private slots:
    void init() { CreateApp(); }
    void cleanup() { DropApp(); }

    // Suspend, hibernate and lock below "Log Off", as the other three stand: the frame and the dialog
    // grow by their three rows, and every other control of the classic dialog keeps its place and size
    // (the program column stands beside them, the close button at the right edge as before).
    void sixActionChoices() {
        ShowDialog();
        const auto& c = sched->ForTest();
        struct Row {
            QRadioButton* radio;
            const char* name;
            const char* caption;
            QRect geometry;
        };
        const Row rows[] = {
            {c.shutdownRadio, "radioActionShutdown", "Shutdown", {0, -4, 100, 33}},
            {c.rebootRadio, "radioActionReboot", "Reboot", {0, 24, 100, 25}},
            {c.logOffRadio, "radioActionLogOff", "Log Off", {0, 48, 100, 25}},
            {c.suspendRadio, "radioActionSuspend", "Suspend", {0, 72, 100, 25}},
            {c.hibernateRadio, "radioActionHibernate", "Hibernate", {0, 96, 100, 25}},
            {c.lockRadio, "radioActionLock", "Lock Screen", {0, 120, 100, 25}},
        };
        const QList<QRadioButton*> found = c.actionPanel->findChildren<QRadioButton*>();
        QCOMPARE(found.size(), 6);
        for (const Row& row : rows) {
            QCOMPARE(sched->findChild<QRadioButton*>(QLatin1String(row.name)), row.radio);
            QCOMPARE(row.radio->parentWidget(), c.actionPanel);
            QCOMPARE(row.radio->text(), QLatin1String(row.caption));
            QCOMPARE(row.radio->geometry(), row.geometry);
            QCOMPARE(row.radio->font(), c.logOffRadio->font());
            QCOMPARE(row.radio->palette(), c.logOffRadio->palette());
            QVERIFY(row.radio->isVisible());
            // Inside the frame, clear of its lower edge.
            const QRect onBody(row.radio->mapTo(c.body, QPoint(0, 0)), row.radio->size());
            QVERIFY2(c.actionFrame->geometry().contains(onBody.adjusted(0, 4, 0, 0)), row.name);
        }
        QCOMPARE(c.actionFrame->geometry(), QRect(8, 168, 137, 169));
        QCOMPARE(c.actionPanel->geometry(), QRect(24, 182, 113, 145));
        // The body's margin under the frame is what it was under the three.
        QCOMPARE(c.body->height() - c.actionFrame->geometry().bottom(), 276 - QRect(8, 168, 137, 97).bottom());
        const std::pair<QWidget*, QRect> unmoved[] = {
            {c.whenFrame, {8, 20, 281, 127}},
            {c.actionTab, {16, 160, 89, 17}},
            {c.flagsFrame, {144, 168, 145, 57}},
            {c.powerOffBox, {160, 176, 97, 17}},
            {c.forceBox, {160, 200, 115, 17}},
            {c.okPlate, {168, 238, 57, 25}},
            {c.cancelPlate, {232, 238, 57, 25}},
            {c.hourEdit, {43, 48, 22, 21}},
            {c.delayCountEdit, {43, 88, 28, 21}},
            {c.closeButton, {599, 4, 17, 15}},
            {c.clockLabel, {c.clockLabel->x(), 124, c.clockLabel->width(), c.clockLabel->height()}},
        };
        for (const auto& [widget, geometry] : unmoved) QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(c.okLink->pos(), QPoint(192, 242));
        QCOMPARE(c.cancelLink->pos(), QPoint(242, 242));
    }

    // The checked radio is the group's one tab stop, and the arrow keys run through all six.
    void actionRadiosTakeTabAndArrowKeys() {
        ShowDialog();
        const auto& c = sched->ForTest();
        const QList<QRadioButton*> order{c.shutdownRadio, c.rebootRadio,    c.logOffRadio,
                                         c.suspendRadio,  c.hibernateRadio, c.lockRadio};
        c.shutdownRadio->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), order[i]);
            QVERIFY(order[i]->isChecked());
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), order[i]);
            QVERIFY(order[i]->isChecked());
        }
        // A sleep or the lock chosen with the mouse: it is the stop after the program column's refresh
        // link, and both flags are passed over on the way to ok.
        c.atClockTimeRadio->setFocus();  // the mode's stop, as a user who came past it leaves it
        vesperon::ui::ClickLabel* refresh = c.programPicker->Parts().refreshLink;
        for (QRadioButton* sleep : {c.suspendRadio, c.hibernateRadio, c.lockRadio}) {
            QTest::mouseClick(sleep, Qt::LeftButton, {}, QPoint(8, sleep->height() / 2));
            QVERIFY(sleep->isChecked());
            refresh->setFocus();
            QTest::keyClick(refresh, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), sleep);
            QTest::keyClick(sleep, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), c.okLink);
            QTest::keyClick(c.okLink, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), sleep);
        }
    }

    // "Turn power off" is for a shutdown only; "Force shutdown" is for all but the sleeps. A disabled
    // box keeps its tick.
    void eachActionEnablesItsFlags_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("powerOff");
        QTest::addColumn<bool>("force");
        QTest::newRow("shutdown") << 1 << true << true;
        QTest::newRow("reboot") << 2 << false << true;
        QTest::newRow("log off") << 3 << false << true;
        QTest::newRow("suspend") << 4 << false << false;
        QTest::newRow("hibernate") << 5 << false << false;
        QTest::newRow("lock") << 6 << false << false;
    }
    void eachActionEnablesItsFlags() {
        QFETCH(int, action);
        QFETCH(bool, powerOff);
        QFETCH(bool, force);
        ShowDialog();
        const auto& c = sched->ForTest();
        const QList<QRadioButton*> radios{c.shutdownRadio, c.rebootRadio,    c.logOffRadio,
                                          c.suspendRadio,  c.hibernateRadio, c.lockRadio};
        c.forceBox->setChecked(true);
        // From every other choice, so the state does not depend on the one before.
        for (QRadioButton* from : radios) {
            if (from == radios[action - 1]) continue;
            from->click();
            radios[action - 1]->click();
            QCOMPARE(c.powerOffBox->isEnabled(), powerOff);
            QCOMPARE(c.forceBox->isEnabled(), force);
            QVERIFY(c.powerOffBox->isChecked());
            QVERIFY(c.forceBox->isChecked());
        }
        sched->hide();
        // The same when the dialog opens on a task of that action.
        app->ctx->task = {action, false, true, {}, {}};
        c.shutdownRadio->click();
        ShowDialog();
        QVERIFY(radios[action - 1]->isChecked());
        QCOMPARE(c.powerOffBox->isEnabled(), powerOff);
        QCOMPARE(c.forceBox->isEnabled(), force);
    }

    void okStoresEachActionAsItsNumber_data() {
        QTest::addColumn<int>("action");
        for (int action = 1; action <= 6; ++action) QTest::addRow("%d", action) << action;
    }
    void okStoresEachActionAsItsNumber() {
        QFETCH(int, action);
        ShowDialog();
        const auto& c = sched->ForTest();
        const QList<QRadioButton*> radios{c.shutdownRadio, c.rebootRadio,    c.logOffRadio,
                                          c.suspendRadio,  c.hibernateRadio, c.lockRadio};
        SetAtTime(QStringLiteral("9"), QStringLiteral("00"), 1, 2);  // 9:00 PM, Everyday
        radios[action - 1]->click();
        emit c.okLink->clicked();
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        QCOMPARE(app->settings.values["sd_task"], std::to_string(action));
        QCOMPARE(app->settings.values["sd_daily"], std::string("1"));
        QCOMPARE(app->ctx->task.action, action);
        QVERIFY(sched->Chosen().daily);
    }
};

QTEST_MAIN(SchedActionsTest)
#include "SchedActions_test.moc"
