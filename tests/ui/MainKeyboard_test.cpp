// The main window with the keyboard alone and as a screen reader sees it: roles, names, press actions,
// the Tab order, the focus ring, the warning's keys and the lines read whole.

#include <QAccessible>
#include <QMenu>
#include <QtTest>

#include "engine/DateTime.h"
#include "ui/EventLoop.h"
#include "ui/TestContext.h"
#include "ui/WindowDriver.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/ReadOut.h"

using vesperon::DateTime;
using vesperon::testing::RunEventLoop;
using vesperon::testing::TestApp;
using vesperon::testing::WhenModalShown;

namespace {

// Returns the interface a screen reader would use for the widget. Name below dereferences it at
// once, so each widget it is given must have one.
QAccessibleInterface* Accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

QString Name(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }

// Converts UTF-8 literals into a QStringList. The expected names and Tab orders can then be
// compared whole with QCOMPARE.
QStringList Strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list << QString::fromUtf8(text);
    return list;
}

// Every control reached from the window's interface, depth first.
void Collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& out) {
    // Appends each child before recursing into it, so a node always comes before its own
    // descendants. The expected name list in treeHoldsNamedControlsOnly is written in that order.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        out << child;
        Collect(child, out);
    }
}

}  // namespace

// Each test slot gets a fresh TestApp from init, which cleanup destroys. No focus, countdown or
// recorded sound carries from one test to the next.
class MainKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;
    // Borrowed from app_, which owns the window. It is reset in cleanup alongside app_.
    vesperon::ui::MainWindow* main_ = nullptr;
    // Set by StartTask so PassTheDueMoment knows how far to move the clock.
    DateTime due_{};

    // The window's named controls, reached through its test accessor rather than by object-name
    // lookup.
    const vesperon::ui::MainWindow::Controls& C() const { return main_->ForTest(); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // Keys go where the window system sends them: to the focused control.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Falls back to the main window when nothing has focus, so a key is never sent to a null
        // widget.
        QTest::keyClick(Focused() ? Focused() : main_, key, modifiers);
    }

    // A shutdown due in dueInMs, counted down as after the schedule dialog's ok.
    void StartTask(std::int64_t dueInMs) {
        // The due moment is the fake clock plus the delay. With the clock at 2:05:33 PM,
        // StartTask(45'000) gives 2:06:18 PM, which linesAreReadWholeAndTaskChangesAreSaid checks
        // on the task line.
        const DateTime due{app_->clock.now.ms + dueInMs};
        due_ = due;
        vesperon::PlannedSchedule plan;
        plan.inputs.atTimeMode = false;
        // Time and date are both split from the same due moment, so a delay that crosses midnight
        // still lands on the right day.
        plan.task.scheduledTime = due.TimeOnly();
        plan.task.scheduledDate = due.DateOnly();
        main_->ScheduleTask(plan);
        // One tick right after scheduling, so the remaining line and the countdown's previous
        // state hold values before any test reads them.
        main_->OnCountdownTick();
    }
    // The clock at the task's due moment, and the countdown's own timer given the time to fire,
    // as it would were the task still counting down.
    void PassTheDueMoment() {
        // Advances by the difference rather than a fixed amount, so the clock lands on the due
        // moment however many ticks ran before.
        app_->clock.Advance(due_.ms - app_->clock.now.ms);
        // A real wait of more than a second, so the countdown's own timer gets at least one chance
        // to fire at the due moment.
        QTest::qWait(1300);
    }
    // Steps the fake clock one second per tick until the remaining count falls to secondsLeft.
    // From 35 seconds left, TickTo(29) takes six steps.
    void TickTo(int secondsLeft) {
        while (main_->CountdownForTest().previous->remaining > secondsLeft) {
            app_->clock.Advance(1000);
            main_->OnCountdownTick();
        }
    }

private slots:
    // The window must be active before keys are sent, or Qt may drop them. Sounds played while the
    // app starts are cleared so each test sees only its own cues.
    void init() {
        app_ = std::make_unique<TestApp>();
        app_->Create();
        main_ = app_->main.get();
        main_->show();
        main_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main_));
        app_->sound.played.clear();
    }
    // Destroying the app closes the window, so main_ is cleared to leave no dangling pointer.
    void cleanup() {
        app_.reset();
        main_ = nullptr;
    }

    // Each row is named after the control's accessible name. An empty keys value means no key
    // binding is checked for that control.
    void controlsHaveRolesNamesAndPress_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        const int button = QAccessible::PushButton;
        const auto row = [](const char* control, int role, const char* name, const char* keys) {
            QTest::newRow(name) << QString::fromUtf8(control) << role << QString::fromUtf8(name)
                                << QString::fromUtf8(keys);
        };
        row("lblMenu1", button, "Schedule", "Alt+S");
        row("lblMenu2", button, "Options", "Alt+N");
        row("lblMenu3", button, "About", "Alt+A");
        row("lblMenu4", button, "Close", "Alt+L");
        row("imgHelp", button, "Help", "F1");
        row("labelCancel", button, "Cancel", "Alt+C");
        row("sbtnMinimize", button, "Minimize", "");
        row("sbtnExit", button, "Exit", "");
    }
    // Checks role and name, then focusability twice over. The accessible state and the Tab focus
    // policy must agree, or a screen reader could announce a control that Tab never reaches.
    void controlsHaveRolesNamesAndPress() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, keys);
        auto* widget = main_->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* iface = Accessible(widget);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->state().focusable);
        QVERIFY(widget->focusPolicy() & Qt::TabFocus);
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Controls with a key require exactly that one binding for press, not merely one among
        // several.
        if (!keys.isEmpty()) {
            QCOMPARE(iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                     QStringList{keys});
        }
    }

    // What a screen reader reads: named controls and lines, no frames or plates, the window named
    // even when minimised.
    void treeHoldsNamedControlsOnly() {
        // The window itself must report the Window role before its subtree is walked.
        QAccessibleInterface* window = Accessible(main_);
        QCOMPARE(window->role(), QAccessible::Window);
        QList<QAccessibleInterface*> nodes;
        Collect(window, nodes);
        QStringList names;
        for (QAccessibleInterface* node : nodes) {
            // Graphic and Client roles would be the frames and plates screen readers should not
            // meet. The object name in the failure message identifies which node broke the rule.
            QVERIFY2(node->role() != QAccessible::Graphic && node->role() != QAccessible::Client,
                     qPrintable(node->object()->objectName()));
            // Any node a screen reader can focus must carry a name to speak.
            if (node->state().focusable)
                QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(node->object()->objectName()));
            // Each child must be found among its parent's children, so navigation up and back down
            // returns to the same node.
            QVERIFY(node->parent()->indexOfChild(node) >= 0);
            names << node->text(QAccessible::Name);
        }
        // The alert and the status bar are hidden now, and named when they show.
        QCOMPARE(names,
                 Strings({"Schedule", "Options", "About", "Close", "Shutdown: not set", "Time: 2:05:33 PM, 12/16/2026",
                          "", "Cancel", "", "Remaining:", "Help", "Minimize", "Exit"}));
        // The name must survive minimising, when the taskbar entry is all a screen reader has.
        main_->setWindowState(Qt::WindowMinimized);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Vesperon 2.1"));
    }

    // Both orders end on lblMenu1 again, proving Tab wraps from the last control back to the
    // first.
    void tabVisitsEveryControlInOrder_data() {
        QTest::addColumn<bool>("counting");
        QTest::addColumn<QStringList>("order");
        const QStringList rest = Strings({"lblMenu1", "lblMenu2", "lblMenu3", "lblMenu4", "taskLine", "clockLine",
                                          "imgHelp", "sbtnMinimize", "sbtnExit", "lblMenu1"});
        QTest::newRow("at rest") << false << rest;
        QStringList counting = rest;
        // While counting down, the remaining line joins the order at index six, right after the
        // clock line and before the help icon.
        counting.insert(6, QStringLiteral("remainingLine"));
        QTest::newRow("counting down") << true << counting;
    }
    void tabVisitsEveryControlInOrder() {
        QFETCH(bool, counting);
        QFETCH(QStringList, order);
        // A one-minute task keeps the remaining line shown for the whole Tab loop.
        if (counting) StartTask(60'000);
        QCOMPARE(Focused(), main_);  // nothing lit when the window opens
        QStringList seen;
        // One Tab per expected entry: ten presses at rest, eleven while counting.
        for (int i = 0; i < order.size(); ++i) {
            Key(Qt::Key_Tab);
            seen << Focused()->objectName();
        }
        QCOMPARE(seen, order);
        // After wrapping to lblMenu1, Backtab must wrap back to the last control, not stay put.
        Key(Qt::Key_Backtab);
        QCOMPARE(Focused()->objectName(), QStringLiteral("sbtnExit"));
    }

    // The ring shows for a focus that came from the keyboard, not for one the program gave.
    void focusRingShowsForTheKeyboardOnly() {
        vesperon::ui::ClickLabel* schedule = C().menuLabels[0];
        // The caption with no focus at all, used as the reference image.
        const QImage plain = schedule->grab().toImage();
        // Focus set by the program must leave the image pixel-for-pixel unchanged.
        schedule->setFocus(Qt::OtherFocusReason);
        QCOMPARE(schedule->grab().toImage(), plain);
        // Focus returns to the window first, so the Tab that follows lands on the first control
        // with a keyboard reason.
        main_->setFocus(Qt::OtherFocusReason);
        Key(Qt::Key_Tab);
        QCOMPARE(Focused(), schedule);
        const QImage ringed = schedule->grab().toImage();
        // Dots of the caption's colour along the top edge, where the caption itself leaves none.
        const auto dotsOnTop = [schedule](const QImage& image) {
            int dots = 0;
            for (int x = 0; x < image.width(); ++x)
                dots += image.pixelColor(x, 0) == vesperon::ui::TextColour(schedule);
            return dots;
        };
        QCOMPARE(dotsOnTop(plain), 0);
        // The ring must cover at least a third of the top edge; a few stray matching pixels would
        // not pass.
        QVERIFY(dotsOnTop(ringed) >= schedule->width() / 3);

        // A focus the program gave shows nothing until a key reaches the control.
        main_->setFocus(Qt::OtherFocusReason);
        // The window takes focus first, so this setFocus is a real change of focus made by the
        // program.
        schedule->setFocus(Qt::OtherFocusReason);
        QCOMPARE(schedule->grab().toImage(), plain);
        // Shift moves no focus, but as a key reaching the control it is enough to turn the ring
        // on.
        Key(Qt::Key_Shift);
        QCOMPARE(Focused(), schedule);
        QVERIFY(dotsOnTop(schedule->grab().toImage()) >= schedule->width() / 3);
    }

    // Return, Enter and Space are each expected to press the focused control.
    void enterAndSpacePressTheFocusedControl_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterAndSpacePressTheFocusedControl() {
        QFETCH(int, key);
        // Three Tabs from the window reach Schedule, Options, then About.
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Tab);
        QCOMPARE(Focused(), C().menuLabels[2]);
        QString shown;
        // Records the object name of whatever modal window opens when the key is pressed.
        WhenModalShown([&shown](QWidget* modal) { shown = modal->objectName(); });
        Key(static_cast<Qt::Key>(key));
        QCOMPARE(shown, QStringLiteral("frmAbout"));
        // Opening About must play the open cue first.
        QCOMPARE(app_->sound.played.front(), std::string("/cues/open.wav"));
    }

    // The title strip's buttons too: minimise sends the window to the tray.
    void enterAndSpacePressTheTitleButtons_data() { enterAndSpacePressTheFocusedControl_data(); }
    // From the window, the first Backtab wraps to the exit button and the second reaches minimise.
    void enterAndSpacePressTheTitleButtons() {
        QFETCH(int, key);
        Key(Qt::Key_Backtab);
        Key(Qt::Key_Backtab);
        QCOMPARE(Focused(), C().minimiseButton);
        Key(static_cast<Qt::Key>(key));
        // Pressing minimise hides the window and plays only the click cue.
        QVERIFY(!main_->isVisible());
        QCOMPARE(app_->sound.played, std::vector<std::string>{"/cues/click.wav"});
    }

    void closeHasAnAccessKey() {
        // Alt+L must reach the Close entry and end the event loop with code zero; any other code
        // fails the test.
        const int code = RunEventLoop([this] { Key(Qt::Key_L, Qt::AltModifier); }, 2000, 99);
        QCOMPARE(code, 0);
    }

    // Each of the warning's four keys must cancel the task.
    void warningTakesTheFocusAndItsKeysCancel_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    }
    // A 35-second task starts with the warning hidden; ticking down to 29 seconds must show it.
    // The warning must take focus on its cancel link, speak as an alert, and leave the window's
    // name unchanged.
    void warningTakesTheFocusAndItsKeysCancel() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StartTask(35'000);
        QVERIFY(!C().warningPanel->isVisible());
        TickTo(29);
        QVERIFY(C().warningPanel->isVisible());
        QCOMPARE(Focused(), C().cancelLink);
        QAccessibleInterface* alert = Accessible(C().warningPanel);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name),
                 QStringLiteral("This computer is Shutting down! Click Cancel to abort."));
        QCOMPARE(Accessible(main_)->text(QAccessible::Name), QStringLiteral("Vesperon 2.1"));

        // The key is sent to whatever has focus, which is the cancel link at this point.
        Key(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!main_->CountdownRunning());
        QVERIFY(!C().warningPanel->isVisible());
        QCOMPARE(Name(C().taskLine), QStringLiteral("Shutdown: cancelled"));
        QCOMPARE(Focused(), C().taskLine);  // not the next control, lit as if by Tab
        // Once cancelled, reaching the due moment must send no power request.
        PassTheDueMoment();
        QVERIFY(app_->power.requests.empty());
    }

    // With sixty seconds left the warning is not showing, so Escape has nothing to cancel.
    void escapeDoesNothingWithoutWarning() {
        StartTask(60'000);
        Key(Qt::Key_Escape);
        QVERIFY(main_->CountdownRunning());
    }

    // Each line's accessible name joins its caption and value, so a screen reader reads the line
    // in one piece.
    void linesAreReadWholeAndTaskChangesAreSaid() {
        QCOMPARE(Name(C().taskLine), QStringLiteral("Shutdown: not set"));
        QCOMPARE(Name(C().clockLine), QStringLiteral("Time: 2:05:33 PM, 12/16/2026"));
        // A default plan is enough to start a task. The announcer must then repeat the task line's
        // new name word for word.
        main_->ScheduleTask(vesperon::PlannedSchedule{});
        const QString started = Name(C().taskLine);
        QVERIFY(started.startsWith(QStringLiteral("Shutdown: ")));
        QCOMPARE(C().announcer->LastText(), started);
        main_->CancelTask();
        QCOMPARE(C().announcer->LastText(), QStringLiteral("Shutdown: cancelled"));

        // Starting 45 seconds ahead gives due 2:06:18 PM and 45 seconds left.
        StartTask(45'000);
        QCOMPARE(Name(C().taskLine), QStringLiteral("Shutdown: 2:06:18 PM, 12/16/2026"));
        QCOMPARE(Name(C().remainingLine), QStringLiteral("Remaining: 0 hours 0 minutes 45 seconds"));
        // Seventeen seconds later: 45 minus 17 leaves 28, and the clock reads 2:05:33 plus 17,
        // that is 2:05:50.
        app_->clock.Advance(17'000);
        main_->OnCountdownTick();
        QCOMPARE(Name(C().remainingLine), QStringLiteral("Remaining: 0 hours 0 minutes 28 seconds"));
        QCOMPARE(Name(C().clockLine), QStringLiteral("Time: 2:05:50 PM, 12/16/2026"));
    }

    // The menu key and Shift+F10 both open the context menu.
    void menuKeyOpensTheTaskMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << 0;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    // QTRY waits because the popup may appear only after events are processed.
    void menuKeyOpensTheTaskMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StartTask(60'000);
        Key(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(C().cancelTaskMenu->isVisible());
        QVERIFY(C().cancelTaskAction->isEnabled());
        // Down selects an entry and Return triggers it; the countdown must stop, and the due
        // moment must then pass with no power request.
        QTest::keyClick(C().cancelTaskMenu, Qt::Key_Down);
        QTest::keyClick(C().cancelTaskMenu, Qt::Key_Return);
        QTRY_VERIFY(!main_->CountdownRunning());
        PassTheDueMoment();
        QVERIFY(app_->power.requests.empty());
    }
};

// Builds the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(MainKeyboardTest)
#include "MainKeyboard_test.moc"
