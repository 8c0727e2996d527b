/*
 * Tests the schedule dialog's exact-time and delay parts: the first show's size, place and
 * presets, the clock line, how a show takes the task's action and flags, which inputs each radio
 * turns on, the tab chain, what ok refuses or stores, and the ways it closes with cancel. Each
 * test slot gets a fresh app from the fixture, with the fake clock at Wednesday 16 December 2026,
 * 14:05:33.250, and the main window at (100, 150). Tests reach the widgets through ForTest() and
 * read the outcome from the fakes on app. Those fakes are the ordered settings writes, the sounds
 * played, the autostart log and the message box answered by AnswerNextMessageBox.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/Modal.h"
#include "ui/ProgramPicker.h"
#include "ui/SchedFixture.h"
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

// Inherits the fixture privately, so app, sched, ShowDialog and SetAtTime are reachable only from
// inside the test class.
class SchedDialogTest : public QObject, vesperon::testing::SchedFixture {
    Q_OBJECT

    // The design place, 80 below the main window's top at the design left, moved left only as far as
    // the screen needs to show the whole dialog (the test screen may be narrower than a desktop).
    QPoint DesignPlace() const {
        // screen.right() + 1 is the right edge of the usable area. On a 1280-wide screen with the
        // 620-wide dialog, 1280 - 620 = 660, so x stays at 370. On a 900-wide screen, x becomes
        // 280. The y value is the main window's 150 plus 80, which gives 230.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return {std::min(370, screen.right() + 1 - sched->width()), app->main->y() + 80};
    }

private slots:
    // Runs before every test function, so no state carries from one test to the next.
    void init() { CreateApp(); }
    void cleanup() { DropApp(); }

    void firstShowPresets() {
        ShowDialog();
        // The 369 height is the 21-pixel title strip plus the 348-pixel body placed at y 21.
        QCOMPARE(sched->size(), QSize(620, 369));
        QCOMPARE(sched->pos(), DesignPlace());
        QCOMPARE(DesignPlace().y(), 230);
        QVERIFY(sched->ForTest().shutdownRadio->isChecked());
        QVERIFY(sched->ForTest().powerOffBox->isChecked());
        QVERIFY(sched->ForTest().powerOffBox->isEnabled());
        QVERIFY(!sched->ForTest().forceBox->isChecked());
        QVERIFY(sched->ForTest().forceBox->isEnabled());
        // The presets are shutdown with power off checked, exact-time mode, and 12:00 AM today.
        // With shutdown chosen, both check boxes can be changed.
        QVERIFY(sched->ForTest().atClockTimeRadio->isChecked());
        QCOMPARE(sched->ForTest().hourEdit->text(), QStringLiteral("12"));
        QCOMPARE(sched->ForTest().minuteEdit->text(), QStringLiteral("00"));
        QCOMPARE(sched->ForTest().designatorCombo->currentText(), QStringLiteral("AM"));
        QCOMPARE(sched->ForTest().dayCombo->currentText(), QStringLiteral("Today"));
        QCOMPARE(sched->ForTest().dayCombo->count(), 10);
        QCOMPARE(sched->ForTest().dayCombo->itemText(9), QStringLiteral("on Saturday"));
        QCOMPARE(sched->ForTest().delayCountEdit->text(), QStringLiteral("1"));
        QCOMPARE(sched->ForTest().delayUnitCombo->currentText(), QStringLiteral("day(s)"));
        // The delay inputs start off because exact-time mode is the checked one.
        QVERIFY(!sched->ForTest().delayCountEdit->isEnabled());
        QVERIFY(!sched->ForTest().delayUnitCombo->isEnabled());
        QCOMPARE(sched->ForTest().hourEdit->maxLength(), 2);
        QCOMPARE(sched->ForTest().delayCountEdit->maxLength(), 3);
        QCOMPARE(sched->focusWidget(), sched->ForTest().hourEdit);
        QCOMPARE(sched->ForTest().hourEdit->geometry(), QRect(43, 48, 22, 21));
        QCOMPARE(sched->ForTest().body->geometry(), QRect(0, 21, 620, 348));
        QCOMPARE(sched->ForTest().titleBar->width(), 620);
        QCOMPARE(sched->ForTest().whenTab->BrushColour(), vesperon::ui::ColorFromBGR(colour::kTab));
        QCOMPARE(sched->ForTest().whenTab->BrushColour(), QColor(183, 91, 0));
        QCOMPARE(sched->ForTest().clockLabel->text(),
                 QStringLiteral("Date: 02:05:33 PM   Wednesday,  December 16, 2026"));
        // The label's right edge stays at 284 whatever the text is; the next test checks the same
        // edge for a different date.
        QCOMPARE(sched->ForTest().clockLabel->geometry().right() + 1, 284);
        QCOMPARE(sched->ForTest().closeButton->text(), QStringLiteral("x"));
        auto* drag = sched->findChild<vesperon::ui::DragStrip*>();
        QVERIFY(drag);
        // The drag strip takes (598, 20) but not (599, 20). It also misses (10, 21), where the
        // body begins.
        QVERIFY(drag->Hit({598, 20}));
        QVERIFY(!drag->Hit({599, 20}));
        QVERIFY(!drag->Hit({10, 21}));
    }

    void clockLineFollowsTheClock() {
        // Hour 0 reads as 12 AM. ShowClock is called directly because the dialog is still hidden
        // and no timer would run it.
        app->clock.Set(2027, 1, 3, 0, 7, 9);
        sched->ShowClock();
        QCOMPARE(sched->ForTest().clockLabel->text(), QStringLiteral("Date: 12:07:09 AM   Sunday,  January 3, 2027"));
        QCOMPARE(sched->ForTest().clockLabel->geometry().right() + 1, 284);
        // The clock line rests while the dialog is hidden and is current the moment it shows.
        QVERIFY(!sched->ForTest().clockTimer->isActive());
        // The clock moves 61 s while the dialog is hidden. The label must show the new time as
        // soon as it appears, before any timer tick.
        app->clock.Set(2027, 1, 3, 0, 8, 10);
        ShowDialog();
        QVERIFY(sched->ForTest().clockTimer->isActive());
        QCOMPARE(sched->ForTest().clockLabel->text(), QStringLiteral("Date: 12:08:10 AM   Sunday,  January 3, 2027"));
        sched->hide();
        QVERIFY(!sched->ForTest().clockTimer->isActive());
    }

    void showTakesFlagsAndActionFromTheTask() {
        // Action 2 selects reboot. With these flags the force box comes up checked and power off
        // comes up unchecked. Power off is disabled because only shutdown enables it.
        app->ctx->task = {2, true, false, {}, {}};
        ShowDialog();
        QVERIFY(sched->ForTest().rebootRadio->isChecked());
        QVERIFY(!sched->ForTest().powerOffBox->isEnabled());
        QVERIFY(!sched->ForTest().powerOffBox->isChecked());
        QVERIFY(sched->ForTest().forceBox->isChecked());
        sched->hide();
        // Action 0 leaves the selection as it was; the AM/PM list comes back to its first item.
        app->ctx->task = {0, false, true, {}, {}};
        sched->ForTest().designatorCombo->setCurrentIndex(1);
        sched->ForTest().hourEdit->setText(QStringLiteral("7"));
        ShowDialog();
        QVERIFY(sched->ForTest().rebootRadio->isChecked());
        QVERIFY(sched->ForTest().powerOffBox->isChecked());
        QVERIFY(!sched->ForTest().powerOffBox->isEnabled());
        QCOMPARE(sched->ForTest().designatorCombo->currentIndex(), 0);
        QCOMPARE(sched->ForTest().hourEdit->text(), QStringLiteral("7"));
        // The place is worked out again on each show, not only on the first.
        QCOMPARE(sched->pos(), DesignPlace());
        QCOMPARE(DesignPlace().y(), 230);
    }

    void designatorsComeFromTheLocale() {
        // Replaces the app that init made, without the fixture's clock setting or window move.
        // Assigning the new app destroys the old one.
        app = std::make_unique<TestApp>();
        app->Create(LocaleInfo::German());
        sched = app->schedule.get();
        ShowDialog();
        QCOMPARE(sched->ForTest().designatorCombo->count(), 2);
        QCOMPARE(sched->ForTest().designatorCombo->itemText(0), QString());
        // The German locale has empty designators, yet the combo still holds two items.
        QCOMPARE(sched->ForTest().designatorCombo->itemText(1), QString());
    }

    void modeAndActionRadiosEnableTheirInputs() {
        ShowDialog();
        // Clicking the delay mode disables the four exact-time inputs and enables the two delay
        // inputs.
        sched->ForTest().afterDelayRadio->click();
        QVERIFY(sched->ForTest().shutdownRadio->isChecked());  // the mode and the action are separate choices
        for (QWidget* w :
             {static_cast<QWidget*>(sched->ForTest().hourEdit), static_cast<QWidget*>(sched->ForTest().minuteEdit),
              static_cast<QWidget*>(sched->ForTest().designatorCombo),
              static_cast<QWidget*>(sched->ForTest().dayCombo)}) {
            // On failure, the object name shows which input was wrongly enabled.
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(sched->ForTest().delayCountEdit->isEnabled());
        QVERIFY(sched->ForTest().delayUnitCombo->isEnabled());
        sched->ForTest().atClockTimeRadio->click();
        QVERIFY(sched->ForTest().hourEdit->isEnabled());
        QVERIFY(!sched->ForTest().delayCountEdit->isEnabled());

        // Log off disables the power-off box but keeps its check. Force stays enabled.
        sched->ForTest().logOffRadio->click();
        QVERIFY(!sched->ForTest().powerOffBox->isEnabled());
        QVERIFY(sched->ForTest().powerOffBox->isChecked());
        QVERIFY(sched->ForTest().forceBox->isEnabled());
        sched->ForTest().shutdownRadio->click();
        QVERIFY(sched->ForTest().powerOffBox->isEnabled());
    }

    void tabOrder() {
        ShowDialog();
        // The two clicks end in exact-time mode. The delay inputs are then enabled by hand so that
        // the walk passes through every stop.
        sched->ForTest().afterDelayRadio->click();  // every input enabled but the exact-time ones
        sched->ForTest().atClockTimeRadio->click();
        sched->ForTest().delayCountEdit->setEnabled(true);  // so the whole chain can be walked
        sched->ForTest().delayUnitCombo->setEnabled(true);
        // The walk starts on the mode radio, and the expected list ends on it, so these fourteen
        // Tabs must close the loop.
        sched->ForTest().atClockTimeRadio->setFocus();
        // The mode radios are one stop, as are the action radios: the checked one takes it. The program
        // column's refresh link (its filter box and list are off), then ok, cancel and the title strip's
        // close button.
        const QList<QWidget*> expected{sched->ForTest().hourEdit,
                                       sched->ForTest().minuteEdit,
                                       sched->ForTest().designatorCombo,
                                       sched->ForTest().dayCombo,
                                       sched->ForTest().delayCountEdit,
                                       sched->ForTest().delayUnitCombo,
                                       sched->ForTest().programPicker->Parts().refreshLink,
                                       sched->ForTest().shutdownRadio,
                                       sched->ForTest().powerOffBox,
                                       sched->ForTest().forceBox,
                                       sched->ForTest().okLink,
                                       sched->ForTest().cancelLink,
                                       sched->ForTest().closeButton,
                                       sched->ForTest().atClockTimeRadio};
        QList<QWidget*> seen;
        for (int i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whichever widget holds focus at that moment, so every step starts
            // where the previous one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, expected);
        // In exact-time mode the delay inputs and the program list are passed over.
        sched->ForTest().delayCountEdit->setEnabled(false);
        sched->ForTest().delayUnitCombo->setEnabled(false);
        sched->ForTest().dayCombo->setFocus();
        // With the delay inputs disabled again, Tab from the day combo goes straight to the
        // refresh link.
        QTest::keyClick(sched->ForTest().dayCombo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sched->ForTest().programPicker->Parts().refreshLink);
    }

    // Each row holds the mode, the hour, the minute, the AM/PM index, the day index and the delay
    // count, then the expected message and the object name of the widget that should get focus.
    // Time errors echo the typed text, so an empty hour gives ":30:00 AM". For "today, passed",
    // 10:00 AM today is already before the clock's 14:05. Delay counts must parse and lie from 1
    // to 999, which fits the count box's three-character limit.
    void refusals_data() {
        QTest::addColumn<bool>("atTime");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<int>("designator");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("hour 13 PM") << true << "13"
                                    << "00" << 1 << 0 << "1"
                                    << "13:00:00 PM is not a valid time"
                                    << "editSDHour";
        QTest::newRow("minute 60") << true << "9"
                                   << "60" << 1 << 0 << "1"
                                   << "9:60:00 PM is not a valid time"
                                   << "editSDHour";
        QTest::newRow("empty hour") << true << ""
                                    << "30" << 0 << 1 << "1"
                                    << ":30:00 AM is not a valid time"
                                    << "editSDHour";
        QTest::newRow("today, passed") << true << "10"
                                       << "00" << 0 << 0 << "1"
                                       << "Shutdown time must be later than current time."
                                       << "comboWeekDay";
        QTest::newRow("count letters") << false << "12"
                                       << "00" << 0 << 0 << "abc"
                                       << "Please check your input."
                                       << "editHours";
        QTest::newRow("count empty") << false << "12"
                                     << "00" << 0 << 0 << ""
                                     << "Please check your input."
                                     << "editHours";
        QTest::newRow("count 0") << false << "12"
                                 << "00" << 0 << 0 << "0"
                                 << "Value must be between 1 and 999."
                                 << "editHours";
        QTest::newRow("count -5") << false << "12"
                                  << "00" << 0 << 0 << "-5"
                                  << "Value must be between 1 and 999."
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
        sched->ForTest().delayCountEdit->setText(count);
        if (!atTime) sched->ForTest().afterDelayRadio->setChecked(true);
        sched->ForTest().dayCombo->setFocus();  // where the focus stays when the refusal names no box
        const int actionBefore = app->ctx->task.action;

        // Arms a fake answer before Return is pressed. The handle it returns records whether a box
        // appeared, with its text, title and button count.
        auto box = AnswerNextMessageBox();
        // Return on whatever has focus acts as ok.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(box->seen);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, QStringLiteral("Vesperon 2.1"));
        QCOMPARE(box->buttons, 1);
        // A refusal leaves the dialog open with result 0, stores nothing, keeps the task's action
        // and plays no sound.
        QVERIFY(sched->isVisible());
        QCOMPARE(sched->result(), 0);
        QCOMPARE(sched->focusWidget()->objectName(), focus);
        QVERIFY(app->settings.writes.empty());
        QCOMPARE(app->ctx->task.action, actionBefore);
        QVERIFY(app->sound.played.empty());
    }

    void okStoresTheTaskInOrderAndCloses() {
        ShowDialog();
        // Day index 2 is the Everyday entry.
        SetAtTime(QStringLiteral("9"), QStringLiteral("00"), 1, 2);  // 9:00 PM, Everyday
        sched->ForTest().rebootRadio->click();
        sched->ForTest().forceBox->setChecked(true);
        emit sched->ForTest().okLink->clicked();
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        // The writes are compared as an ordered vector, so the order of the keys matters as much
        // as their values. The date is today's date from the clock. Power off is stored as "1"
        // even with reboot chosen, because the disabled box keeps its preset check. The action is
        // stored as "2", the reboot number seen in the task.
        const std::vector<std::pair<std::string, std::string>> expected{
            {"sd_time", "9:00:00 PM"}, {"sd_date", "12/16/2026"}, {"sd_day", "4"},  {"sd_force", "1"},
            {"sd_poweroff", "1"},      {"sd_daily", "1"},         {"sd_task", "2"},
        };
        QCOMPARE(app->settings.writes, expected);
        // In this daily case, the last thing written to the autostart log is "write"; the delay
        // test that follows leaves the log empty.
        QCOMPARE(app->autostart.log.back(), std::string("write"));
        QCOMPARE(app->ctx->task.action, 2);
        QCOMPARE(sched->Chosen().timeText, std::string("9:00:00 PM"));
        QCOMPARE(sched->Chosen().dueTime, TryEncodeTime(21, 0, 0, 0).value());
        QCOMPARE(sched->Chosen().dueDate, TryEncodeDate(2026, 12, 16).value());
        QVERIFY(app->sound.played.empty());  // ok plays no cue of its own
    }

    void delayModeIgnoresTheDisabledEveryday() {
        ShowDialog();
        SetAtTime(QStringLiteral("9"), QStringLiteral("00"), 1, 2);
        sched->ForTest().afterDelayRadio->click();
        sched->ForTest().delayCountEdit->setText(QStringLiteral("90"));
        sched->ForTest().delayUnitCombo->setCurrentIndex(2);
        // A click on the ok plate confirms the dialog just as the ok link does.
        emit sched->ForTest().okPlate->clicked();
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        // In delay mode the daily flag is stored as "0", even though the day combo still shows
        // Everyday.
        QCOMPARE(app->settings.values["sd_daily"], std::string("0"));
        QCOMPARE(app->settings.values["sd_task"], std::string("1"));
        // Unit index 2 counts minutes here: 14:05:33 plus 90 minutes gives 15:35:33, with the
        // milliseconds dropped.
        QCOMPARE(sched->Chosen().dueTime, TryEncodeTime(15, 35, 33, 0).value());
        QVERIFY(app->autostart.log.empty());
    }

    void cancelEscAndExitCloseWithCancel() {
        const std::string click = vesperon::testing::FakeFileNames().clickCue;
        ShowDialog();
        sched->ForTest().hourEdit->setText(QStringLiteral("5"));
        // Escape from an edit box closes the dialog with cancel and plays the click cue once.
        QTest::keyClick(sched->ForTest().hourEdit, Qt::Key_Escape);
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played, std::vector<std::string>{click});

        ShowDialog();
        // Text typed before a cancel is still there on the next show.
        QCOMPARE(sched->ForTest().hourEdit->text(), QStringLiteral("5"));
        emit sched->ForTest().cancelLink->clicked();
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played.size(), 2u);

        ShowDialog();
        // The cue plays on the press, and the dialog closes on the release without a second cue.
        QTest::mousePress(sched->ForTest().closeButton, Qt::LeftButton);
        QCOMPARE(app->sound.played.size(), 3u);
        QVERIFY(sched->isVisible());  // a press alone does not close
        QTest::mouseRelease(sched->ForTest().closeButton, Qt::LeftButton);
        QVERIFY(!sched->isVisible());
        QCOMPARE(sched->result(), vesperon::ui::kModalCancel);
        QCOMPARE(app->sound.played.size(), 3u);
        QVERIFY(app->settings.writes.empty());
    }

    void hidingRestoresTheMainMenu() {
        // Hovering the first menu label shows the live spot. Closing the dialog must hide the spot
        // again and give the label back its link colour.
        emit app->main->ForTest().menuLabels[1 - 1]->hovered();
        QVERIFY(!app->main->ForTest().liveSpot->isHidden());
        ShowDialog();
        emit sched->ForTest().cancelLink->clicked();
        QVERIFY(app->main->ForTest().liveSpot->isHidden());
        QCOMPARE(vesperon::ui::TextColour(app->main->ForTest().menuLabels[0]),
                 vesperon::ui::ColorFromBGR(colour::kLink));
    }

    void linkHoverColours() {
        ShowDialog();
        const QColor hover = vesperon::ui::ColorFromBGR(colour::kHover);
        const QColor link = vesperon::ui::ColorFromBGR(colour::kLink);
        // Hovering either plate or link highlights that one link only. Hovering the action frame
        // clears the highlight.
        emit sched->ForTest().okPlate->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->ForTest().okLink), hover);
        QCOMPARE(vesperon::ui::TextColour(sched->ForTest().cancelLink), link);
        emit sched->ForTest().cancelLink->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->ForTest().okLink), link);
        QCOMPARE(vesperon::ui::TextColour(sched->ForTest().cancelLink), hover);
        emit sched->ForTest().actionFrame->hovered();
        QCOMPARE(vesperon::ui::TextColour(sched->ForTest().cancelLink), link);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SchedDialogTest)
#include "SchedDialog_test.moc"
