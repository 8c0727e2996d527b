#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/Modal.h"
#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Style.h"

using vesperon::DateTime;
using vesperon::LocaleInfo;
using vesperon::TryEncodeDate;
using vesperon::TryEncodeTime;
using vesperon::testing::AnswerNextMessageBox;
using vesperon::testing::TestApp;
namespace colour = vesperon::ui::colour;

class SchedDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    vesperon::ui::ScheduleDialog* sched = nullptr;

    void ShowDialog() {
        sched->show();
        QVERIFY(QTest::qWaitForWindowActive(sched));
    }

    void SetAtTime(const QString& hour, const QString& minute, int designator, int day) {
        sched->RadioButton1->setChecked(true);
        sched->editSDHour->setText(hour);
        sched->editSDMinute->setText(minute);
        sched->comboAmPm->setCurrentIndex(designator);
        sched->comboWeekDay->setCurrentIndex(day);
    }

private slots:
    void init() {
        app = std::make_unique<TestApp>();
        app->clock.Set(2026, 12, 16, 14, 5, 33, 250);  // a Wednesday
        app->Create();
        sched = app->schedule.get();
        app->main->move(100, 150);
    }

    void cleanup() {
        sched = nullptr;
        app.reset();
    }

    void firstShowPresets() {
        ShowDialog();
        QCOMPARE(sched->size(), QSize(299, 297));
        QCOMPARE(sched->pos(), QPoint(370, 230));
        QVERIFY(sched->radioActionShutdown->isChecked());
        QVERIFY(sched->chkPowerOff->isChecked());
        QVERIFY(sched->chkPowerOff->isEnabled());
        QVERIFY(!sched->chkForce->isChecked());
        QVERIFY(sched->chkForce->isEnabled());
        QVERIFY(sched->RadioButton1->isChecked());
        QCOMPARE(sched->editSDHour->text(), QStringLiteral("12"));
        QCOMPARE(sched->editSDMinute->text(), QStringLiteral("00"));
        QCOMPARE(sched->comboAmPm->currentText(), QStringLiteral("AM"));
        QCOMPARE(sched->comboWeekDay->currentText(), QStringLiteral("Today"));
        QCOMPARE(sched->comboWeekDay->count(), 10);
        QCOMPARE(sched->comboWeekDay->itemText(9), QStringLiteral("on Saturday"));
        QCOMPARE(sched->editHours->text(), QStringLiteral("1"));
        QCOMPARE(sched->comboHours->currentText(), QStringLiteral("day(s)"));
        QVERIFY(!sched->editHours->isEnabled());
        QVERIFY(!sched->comboHours->isEnabled());
        QCOMPARE(sched->editSDHour->maxLength(), 2);
        QCOMPARE(sched->editHours->maxLength(), 3);
        QCOMPARE(sched->focusWidget(), sched->editSDHour);
        QCOMPARE(sched->editSDHour->geometry(), QRect(43, 48, 22, 21));
        QCOMPARE(sched->Panel1->geometry(), QRect(0, 21, 299, 276));
        QCOMPARE(sched->shapeTitleBar->width(), 299);
        QCOMPARE(sched->Shape2->BrushColour(), vesperon::ui::ColorFromBGR(colour::kTab));
        QCOMPARE(sched->Shape2->BrushColour(), QColor(183, 91, 0));
        QCOMPARE(sched->labelTime->text(), QStringLiteral("Date: 02:05:33 PM   Wednesday,  December 16, 2026"));
        QCOMPARE(sched->labelTime->geometry().right() + 1, 284);
        QCOMPARE(sched->sbtnExit->text(), QStringLiteral("x"));
        auto* drag = sched->findChild<vesperon::ui::DragStrip*>();
        QVERIFY(drag);
        QVERIFY(drag->Hit({277, 20}));
        QVERIFY(!drag->Hit({278, 20}));
        QVERIFY(!drag->Hit({10, 21}));
    }

    void clockLineFollowsTheClock() {
        app->clock.Set(2027, 1, 3, 0, 7, 9);
        sched->Timer1Timer();
        QCOMPARE(sched->labelTime->text(), QStringLiteral("Date: 12:07:09 AM   Sunday,  January 3, 2027"));
        QCOMPARE(sched->labelTime->geometry().right() + 1, 284);
        // The clock line rests while the dialog is hidden and is current the moment it shows.
        QVERIFY(!sched->Timer1.isActive());
        app->clock.Set(2027, 1, 3, 0, 8, 10);
        ShowDialog();
        QVERIFY(sched->Timer1.isActive());
        QCOMPARE(sched->labelTime->text(), QStringLiteral("Date: 12:08:10 AM   Sunday,  January 3, 2027"));
        sched->hide();
        QVERIFY(!sched->Timer1.isActive());
    }

    void showTakesFlagsAndActionFromTheTask() {
        app->ctx->task = {2, true, false, {}, {}};
        ShowDialog();
        QVERIFY(sched->radioActionReboot->isChecked());
        QVERIFY(!sched->chkPowerOff->isEnabled());
        QVERIFY(!sched->chkPowerOff->isChecked());
        QVERIFY(sched->chkForce->isChecked());
        sched->hide();
        // Action 0 leaves the selection as it was; the AM/PM list comes back to its first item.
        app->ctx->task = {0, false, true, {}, {}};
        sched->comboAmPm->setCurrentIndex(1);
        sched->editSDHour->setText(QStringLiteral("7"));
        ShowDialog();
        QVERIFY(sched->radioActionReboot->isChecked());
        QVERIFY(sched->chkPowerOff->isChecked());
        QVERIFY(!sched->chkPowerOff->isEnabled());
        QCOMPARE(sched->comboAmPm->currentIndex(), 0);
        QCOMPARE(sched->editSDHour->text(), QStringLiteral("7"));
        QCOMPARE(sched->pos(), QPoint(370, 230));
    }

    void designatorsComeFromTheLocale() {
        app = std::make_unique<TestApp>();
        app->Create(LocaleInfo::German());
        sched = app->schedule.get();
        ShowDialog();
        QCOMPARE(sched->comboAmPm->count(), 2);
        QCOMPARE(sched->comboAmPm->itemText(0), QString());
        QCOMPARE(sched->comboAmPm->itemText(1), QString());
    }

    void modeAndActionRadiosEnableTheirInputs() {
        ShowDialog();
        sched->RadioButton2->click();
        QVERIFY(sched->radioActionShutdown->isChecked());  // the mode and the action are separate choices
        for (QWidget* w : {static_cast<QWidget*>(sched->editSDHour), static_cast<QWidget*>(sched->editSDMinute),
                           static_cast<QWidget*>(sched->comboAmPm), static_cast<QWidget*>(sched->comboWeekDay)}) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(sched->editHours->isEnabled());
        QVERIFY(sched->comboHours->isEnabled());
        sched->RadioButton1->click();
        QVERIFY(sched->editSDHour->isEnabled());
        QVERIFY(!sched->editHours->isEnabled());

        sched->radioActionLogOff->click();
        QVERIFY(!sched->chkPowerOff->isEnabled());
        QVERIFY(sched->chkPowerOff->isChecked());
        QVERIFY(sched->chkForce->isEnabled());
        sched->radioActionShutdown->click();
        QVERIFY(sched->chkPowerOff->isEnabled());
    }

    void tabOrder() {
        ShowDialog();
        sched->RadioButton2->click();  // every input enabled but the exact-time ones
        sched->RadioButton1->click();
        sched->editHours->setEnabled(true);  // so the whole chain can be walked
        sched->comboHours->setEnabled(true);
        sched->RadioButton1->setFocus();
        // The two mode radios are one stop, as are the three action radios: the checked one takes it.
        const QList<QWidget*> expected{sched->editSDHour,   sched->editSDMinute, sched->comboAmPm,
                                       sched->comboWeekDay, sched->editHours,    sched->comboHours,
                                       sched->radioActionShutdown, sched->chkPowerOff, sched->chkForce,
                                       sched->RadioButton1};
        QList<QWidget*> seen;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, expected);
        // In exact-time mode the delay inputs are passed over.
        sched->editHours->setEnabled(false);
        sched->comboHours->setEnabled(false);
        sched->comboWeekDay->setFocus();
        QTest::keyClick(sched->comboWeekDay, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sched->radioActionShutdown);
    }

    void refusals_data() {
        QTest::addColumn<bool>("atTime");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<int>("designator");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("hour 13 PM") << true << "13" << "00" << 1 << 0 << "1" << "13:00:00 PM is not a valid time"
                                    << "editSDHour";
        QTest::newRow("minute 60") << true << "9" << "60" << 1 << 0 << "1" << "9:60:00 PM is not a valid time"
                                   << "editSDHour";
        QTest::newRow("empty hour") << true << "" << "30" << 0 << 1 << "1" << ":30:00 AM is not a valid time"
                                    << "editSDHour";
        QTest::newRow("today, passed") << true << "10" << "00" << 0 << 0 << "1"
                                       << "Shutdown time must be later than current time." << "comboWeekDay";
        QTest::newRow("count letters") << false << "12" << "00" << 0 << 0 << "abc" << "Please check your input."
                                       << "editHours";
        QTest::newRow("count empty") << false << "12" << "00" << 0 << 0 << "" << "Please check your input."
                                     << "editHours";
        QTest::newRow("count 0") << false << "12" << "00" << 0 << 0 << "0" << "Value must be between 1 and 999."
                                 << "editHours";
        QTest::newRow("count -5") << false << "12" << "00" << 0 << 0 << "-5" << "Value must be between 1 and 999."
                                  << "editHours";
    }

    void refusals() {
        QFETCH(bool, atTime);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(int, designator);
        QFETCH(int, day);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ShowDialog();
        SetAtTime(hour, minute, designator, day);
        sched->editHours->setText(count);
        if (!atTime) sched->RadioButton2->setChecked(true);
        sched->comboWeekDay->setFocus();  // where the focus stays when the refusal names no box
        const int actionBefore = app->ctx->task.action;

        auto box = AnswerNextMessageBox();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(box->seen);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, QStringLiteral("Vesperon 2.1"));
        QCOMPARE(box->buttons, 1);
        QVERIFY(sched->isVisible());
        QCOMPARE(sched->result(), 0);
        QCOMPARE(sched->focusWidget()->objectName(), focus);
        QVERIFY(app->settings.writes.empty());
        QCOMPARE(app->ctx->task.action, actionBefore);
        QVERIFY(app->sound.played.empty());
    }

    void okStoresTheTaskInOrderAndCloses() {
        ShowDialog();
        SetAtTime(QStringLiteral("9"), QStringLiteral("00"), 1, 2);  // 9:00 PM, Everyday
        sched->radioActionReboot->click();
        sched->chkForce->setChecked(true);
        emit sched->lblOk->clicked();
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        const std::vector<std::pair<std::string, std::string>> expected{
            {"sd_time", "9:00:00 PM"}, {"sd_date", "12/16/2026"}, {"sd_day", "4"},  {"sd_force", "1"},
            {"sd_poweroff", "1"},      {"sd_daily", "1"},         {"sd_task", "2"},
        };
        QCOMPARE(app->settings.writes, expected);
        QCOMPARE(app->autostart.log.back(), std::string("write"));
        QCOMPARE(app->ctx->task.action, 2);
        QCOMPARE(sched->timeText, std::string("9:00:00 PM"));
        QCOMPARE(sched->scheduledTime, TryEncodeTime(21, 0, 0, 0).value());
        QCOMPARE(sched->scheduledDate, TryEncodeDate(2026, 12, 16).value());
        QVERIFY(app->sound.played.empty());  // ok plays no cue of its own
    }

    void delayModeIgnoresTheDisabledEveryday() {
        ShowDialog();
        SetAtTime(QStringLiteral("9"), QStringLiteral("00"), 1, 2);
        sched->RadioButton2->click();
        sched->editHours->setText(QStringLiteral("90"));
        sched->comboHours->setCurrentIndex(2);
        emit sched->imgOk->clicked();
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        QCOMPARE(app->settings.values["sd_daily"], std::string("0"));
        QCOMPARE(app->settings.values["sd_task"], std::string("1"));
        QCOMPARE(sched->scheduledTime, TryEncodeTime(15, 35, 33, 0).value());
        QVERIFY(app->autostart.log.empty());
    }

    void cancelEscAndExitCloseWithCancel() {
        const std::string click = vesperon::testing::FakeFileNames().clickCue;
        ShowDialog();
        sched->editSDHour->setText(QStringLiteral("5"));
        QTest::keyClick(sched->editSDHour, Qt::Key_Escape);
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played, std::vector<std::string>{click});

        ShowDialog();
        QCOMPARE(sched->editSDHour->text(), QStringLiteral("5"));
        emit sched->lblCancel->clicked();
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played.size(), 2u);

        ShowDialog();
        QTest::mousePress(sched->sbtnExit, Qt::LeftButton);
        QCOMPARE(app->sound.played.size(), 3u);
        QVERIFY(sched->isVisible());  // a press alone does not close
        QTest::mouseRelease(sched->sbtnExit, Qt::LeftButton);
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played.size(), 3u);
        QVERIFY(app->settings.writes.empty());
    }

    void hidingRestoresTheMainMenu() {
        emit app->main->ForTest().menuLabels[1 - 1]->hovered();
        QVERIFY(!app->main->ForTest().liveSpot->isHidden());
        ShowDialog();
        emit sched->lblCancel->clicked();
        QVERIFY(app->main->ForTest().liveSpot->isHidden());
        QCOMPARE(vesperon::ui::TextColour(app->main->ForTest().menuLabels[0]), vesperon::ui::ColorFromBGR(colour::kLink));
    }

    void linkHoverColours() {
        ShowDialog();
        const QColor hover = vesperon::ui::ColorFromBGR(colour::kHover);
        const QColor link = vesperon::ui::ColorFromBGR(colour::kLink);
        emit sched->imgOk->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->lblOk), hover);
        QCOMPARE(vesperon::ui::TextColour(sched->lblCancel), link);
        emit sched->lblCancel->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->lblOk), link);
        QCOMPARE(vesperon::ui::TextColour(sched->lblCancel), hover);
        emit sched->Shape4->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->lblCancel), link);
    }
};

QTEST_MAIN(SchedDialogTest)
#include "SchedDialog_test.moc"
