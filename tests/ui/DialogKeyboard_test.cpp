// The secondary windows with the keyboard alone and as a screen reader sees them: each window named
// by its caption, each control by what it is, every click target reached by Tab and pressed by keys.

#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "ui/Modal.h"
#include "ui/ProgramPicker.h"
#include "ui/TestContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"

using vesperon::testing::TestApp;
using vesperon::testing::WhenModal;
using vesperon::ui::FramelessDialog;
using vesperon::ui::kModalCancel;
using vesperon::ui::kModalOk;

namespace {

// Qt keeps the interface it returns in its own cache. The callers here only read from it and never
// delete it.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Opens without a nested loop, as in the program, and waits for activation so the keys below reach
// the dialog.
void OpenActive(QDialog* dialog) {
    dialog->open();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

// Keys go to whatever holds focus, as a user's would, so every check here follows the real focus
// chain.
QWidget* Focused() { return QApplication::focusWidget(); }

// Short form for the Latin-1 strings of the data rows.
QString S(const char* text) { return QString::fromLatin1(text); }

void Key(Qt::Key key) { QTest::keyClick(Focused(), key); }

// Presses Tab until the focus is on `target`; false when a round of the whole window missed it.
bool TabTo(QWidget* target) {
    // At most 30 presses: a target outside the Tab chain stops the loop instead of cycling
    // forever, and the caller gets false.
    for (int i = 0; i < 30 && Focused() != target; ++i) Key(Qt::Key_Tab);
    return Focused() == target;
}

// What the windows' own containers hold, down through their groups; a standard control's inside (a
// list's items, a text box's scroll bars) is Qt's.
void Collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& out) {
    // Depth first: each child is listed, and a grouping's own children follow it. Frames' contents
    // are reached this way, while other controls are not opened up.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        out << child;
        if (child->role() == QAccessible::Grouping) Collect(child, out);
    }
}

// Receives the URLs the program hands to the desktop.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    // Every mailto URL received, in order.
    QList<QUrl> opened;
    // The handler is set for the object's lifetime and removed by the destructor, so a check that
    // returns early still leaves no handler behind.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
public slots:
    // Named to match the "Open" string passed to setUrlHandler.
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace

// Tests each secondary window of a fresh TestApp, found by objectName, through keys and through
// the accessibility interfaces a screen reader uses.
class DialogKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;

    // Searches the five windows by objectName. It returns nullptr for a name none of them has,
    // which the callers turn into a failed QVERIFY.
    QDialog* Dialog(const QString& name) const {
        for (QDialog* dialog :
             std::initializer_list<QDialog*>{app_->schedule.get(), app_->options.get(), app_->shortcuts.get(),
                                             app_->about.get(), app_->readMe.get()}) {
            if (dialog->objectName() == name) return dialog;
        }
        return nullptr;
    }

private slots:
    // The main window is shown but no dialog is opened; each test opens the one it needs.
    void init() {
        app_ = std::make_unique<TestApp>();
        app_->Create();
        app_->main->show();
    }
    void cleanup() { app_.reset(); }

    // A row per window or control: its objectName, the role and name a screen reader gets, and an
    // action it must offer. Row names join the window and the accessible name, e.g. "frmSched
    // Hour".
    void controlsAreNamedForWhatTheyAre_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("control");  // empty: the window itself
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");  // empty: none asked for
        // The action defaults to empty, so rows for windows and plain inputs ask for no action.
        const auto row = [](const char* dialog, const char* control, QAccessible::Role role, const char* name,
                            const QString& action = {}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(dialog), QString::fromUtf8(name))))
                << QString::fromLatin1(dialog) << QString::fromLatin1(control) << int(role) << QString::fromUtf8(name)
                << action;
        };
        // Qt's own action names, so the comparison matches what its interfaces report.
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString menu = QAccessibleActionInterface::showMenuAction();
        using A = QAccessible;
        // An empty control name stands for the window itself, named by its caption.
        row("frmSched", "", A::Dialog, "Schedule");
        row("frmSched", "whenGroup", A::Grouping, "Shutdown/Log off");
        row("frmSched", "RadioButton1", A::RadioButton, "At a time", toggle);
        row("frmSched", "editSDHour", A::EditableText, "Hour");
        row("frmSched", "editSDMinute", A::EditableText, "Minute");
        row("frmSched", "comboAmPm", A::ComboBox, "AM or PM", menu);
        row("frmSched", "comboWeekDay", A::ComboBox, "Day", menu);
        row("frmSched", "RadioButton2", A::RadioButton, "After a delay", toggle);
        row("frmSched", "editHours", A::EditableText, "Delay count");
        row("frmSched", "comboHours", A::ComboBox, "Delay unit", menu);
        row("frmSched", "programGroup", A::Grouping, "When a program ends");
        row("frmSched", "RadioButton3", A::RadioButton, "When a program ends", toggle);
        row("frmSched", "editFilter", A::EditableText, "Find a program");
        row("frmSched", "listPrograms", A::Tree, "Running programs");
        row("frmSched", "lblRefresh", A::PushButton, "refresh", press);
        row("frmSched", "Panel2", A::Grouping, "Action to take");
        row("frmSched", "radioActionShutdown", A::RadioButton, "Shutdown", toggle);
        row("frmSched", "radioActionReboot", A::RadioButton, "Reboot", toggle);
        row("frmSched", "radioActionLogOff", A::RadioButton, "Log Off", toggle);
        row("frmSched", "radioActionSuspend", A::RadioButton, "Suspend", toggle);
        row("frmSched", "radioActionHibernate", A::RadioButton, "Hibernate", toggle);
        row("frmSched", "radioActionLock", A::RadioButton, "Lock Screen", toggle);
        row("frmSched", "chkPowerOff", A::CheckBox, "Turn power off", toggle);
        row("frmSched", "chkForce", A::CheckBox, "Force shutdown", toggle);
        row("frmSched", "lblOk", A::PushButton, "ok", press);
        row("frmSched", "lblCancel", A::PushButton, "cancel", press);
        row("frmSched", "sbtnExit", A::PushButton, "Close", press);
        row("frmOptions", "", A::Dialog, "Options");
        row("frmOptions", "chkSounds", A::CheckBox, "Enable sounds", toggle);
        row("frmOptions", "chkWarning", A::CheckBox, "Enable 30-second warning on shutdown", toggle);
        row("frmOptions", "chkAutorun", A::CheckBox, "Load program at startup", toggle);
        row("frmOptions", "lblShortcuts", A::PushButton, "shortcuts", press);
        row("frmOptions", "lblOk", A::PushButton, "ok", press);
        row("frmOptions", "lblCancel", A::PushButton, "cancel", press);
        row("frmOptions", "sbtnExit", A::PushButton, "Close", press);
        row("frmShortcuts", "", A::Dialog, "Shortcuts");
        row("frmShortcuts", "chkShortcut_1", A::CheckBox, "Desktop", toggle);
        row("frmShortcuts", "chkShortcut_4", A::CheckBox, "My Documents", toggle);
        row("frmShortcuts", "lblOk", A::PushButton, "create", press);
        row("frmShortcuts", "lblCancel", A::PushButton, "cancel", press);
        row("frmShortcuts", "sbtnExit", A::PushButton, "Close", press);
        row("frmAbout", "", A::Dialog, "About Vesperon");
        // The mail label is a link named by the address it shows.
        row("frmAbout", "lblEmail", A::Link, "feedback@vesperon.example.org", press);
        row("frmAbout", "lblReadme", A::PushButton, "read me", press);
        row("frmAbout", "lblOk", A::PushButton, "ok", press);
        row("frmAbout", "sbtnExit", A::PushButton, "Close", press);
        // The read-me window is named by its caption, not by its objectName.
        row("frmReadMe", "", A::Dialog, "License Agreement");
        row("frmReadMe", "Memo1", A::EditableText, "Release notes");
        row("frmReadMe", "sbtnExit", A::PushButton, "Close", press);
    }
    // Checks the role, the name and the action. A control with an action must also be a Tab stop,
    // and walking up from it must reach the window.
    void controlsAreNamedForWhatTheyAre() {
        QFETCH(QString, dialog);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, action);
        QDialog* window = Dialog(dialog);
        QVERIFY(window);
        // findChild searches all descendants, so controls inside frames are found by name too.
        QWidget* widget = control.isEmpty() ? window : window->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* iface = Accessible(widget);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        if (!action.isEmpty()) {
            QVERIFY(iface->actionInterface());
            // On failure, the message lists the actions the control does offer.
            QVERIFY2(iface->actionInterface()->actionNames().contains(action),
                     qPrintable(iface->actionInterface()->actionNames().join(QLatin1Char(','))));
            // Tab reaches it; a radio of a group, through the group's stop: its checked radio (the arrow
            // keys go on from there).
            auto* radio = qobject_cast<QRadioButton*>(widget);
            // A radio with no group stands for itself. A group with nothing checked gives nullptr,
            // and the next check then fails.
            QWidget* stop = radio && radio->group() ? radio->group()->checkedButton() : widget;
            QVERIFY(stop);
            QVERIFY2(stop->focusPolicy() & Qt::TabFocus, qPrintable(stop->objectName()));
        }
        // Reached from the window through the tree a screen reader walks.
        QAccessibleInterface* up = iface;
        while (up && up->object() != window) up = up->parent();
        QVERIFY(up);
    }

    // Under its frame's caption; the list's shown item is its text.
    void inputsAreGroupedAndListsReadTheirItem() {
        // Each input's accessible parent is the frame it sits in, named by that frame's caption.
        const auto& c = app_->schedule->ForTest();
        for (QWidget* input :
             std::initializer_list<QWidget*>{c.atClockTimeRadio, c.hourEdit, c.minuteEdit, c.designatorCombo,
                                             c.dayCombo, c.afterDelayRadio, c.delayCountEdit, c.delayUnitCombo}) {
            QCOMPARE(Accessible(input)->parent()->text(QAccessible::Name), QStringLiteral("Shutdown/Log off"));
        }
        // The picker's filter, list and refresh link belong to the program-ends frame, along with
        // its radio.
        const auto& picker = c.programPicker->Parts();
        for (QWidget* input :
             std::initializer_list<QWidget*>{c.programEndsRadio, picker.filterEdit, picker.list, picker.refreshLink}) {
            QCOMPARE(Accessible(input)->parent()->text(QAccessible::Name), QStringLiteral("When a program ends"));
        }
        for (QWidget* radio : std::initializer_list<QWidget*>{c.shutdownRadio, c.rebootRadio, c.logOffRadio,
                                                              c.suspendRadio, c.hibernateRadio, c.lockRadio}) {
            QCOMPARE(Accessible(radio)->parent()->text(QAccessible::Name), QStringLiteral("Action to take"));
        }
        // Index 2 is the item shown as "Everyday". It must read the same through the text
        // interface and as the combo's Value, with the popup view as the only child, at index 0.
        c.dayCombo->setCurrentIndex(2);
        QAccessibleInterface* day = Accessible(c.dayCombo);
        QVERIFY(day->textInterface());
        QCOMPARE(day->textInterface()->text(0, day->textInterface()->characterCount()), QStringLiteral("Everyday"));
        QCOMPARE(day->text(QAccessible::Value), QStringLiteral("Everyday"));
        QCOMPARE(day->childCount(), 1);
        QCOMPARE(day->child(0)->object(), c.dayCombo->view());
        QCOMPARE(day->indexOfChild(day->child(0)), 0);
    }

    // What a screen reader finds in each window: every control named, no frames or plates.
    void treesHoldNamedControlsOnly_data() {
        // One row per secondary window.
        QTest::addColumn<QString>("dialog");
        for (const char* name : {"frmSched", "frmOptions", "frmShortcuts", "frmAbout", "frmReadMe"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    // No node may be a bare container (Client) or a picture (Graphic), and any node that takes
    // focus must have a name. Each failure message is the node's objectName.
    void treesHoldNamedControlsOnly() {
        QFETCH(QString, dialog);
        QList<QAccessibleInterface*> nodes;
        Collect(Accessible(Dialog(dialog)), nodes);
        QVERIFY(!nodes.isEmpty());
        for (QAccessibleInterface* node : nodes) {
            const QString what = node->object()->objectName();
            QVERIFY2(node->role() != QAccessible::Client && node->role() != QAccessible::Graphic, qPrintable(what));
            if (node->state().focusable) QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(what));
        }
    }

    // Where the focus is when each window opens.
    void eachWindowOpensOnItsFirstControl_data() {
        // Each row gives a window and the objectName expected to hold focus when it opens.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");
        QTest::newRow("schedule") << S("frmSched") << S("editSDHour");
        QTest::newRow("options") << S("frmOptions") << S("chkSounds");
        // Empty here, because which box comes first depends on which locations are enabled; the
        // test finds it at run time.
        QTest::newRow("shortcuts") << S("frmShortcuts") << S("");  // the first box that can be ticked
        QTest::newRow("about") << S("frmAbout") << S("lblOk");
        QTest::newRow("read me") << S("frmReadMe") << S("Memo1");
    }
    void eachWindowOpensOnItsFirstControl() {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        QDialog* window = Dialog(dialog);
        OpenActive(window);
        if (focus.isEmpty()) {
            // Takes the first enabled box in Locations() order; once focus is set, later boxes are
            // skipped.
            for (const auto& location : app_->shortcuts->Locations()) {
                if (focus.isEmpty() && location.box->isEnabled()) focus = location.box->objectName();
            }
        }
        QCOMPARE(Focused()->objectName(), focus);
        // Tab goes round the whole window and comes back.
        Key(Qt::Key_Tab);
        QVERIFY(TabTo(window->findChild<QWidget*>(focus)));
        // Tab then reaches the exit button, and Return on it closes the window.
        QVERIFY(TabTo(window->findChild<QWidget*>(QStringLiteral("sbtnExit"))));
        Key(Qt::Key_Return);
        QVERIFY(!window->isVisible());
    }

    // Enter or Space on a focused button does what a click does, not what the window's Enter does.
    void keysPressTheFocusedButton_data() {
        // Each row gives a window, a button's objectName, a key, and the result the window must
        // end with.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("schedule cancel, Enter")
            << S("frmSched") << S("lblCancel") << int(Qt::Key_Return) << kModalCancel;
        QTest::newRow("schedule cancel, Space")
            << S("frmSched") << S("lblCancel") << int(Qt::Key_Space) << kModalCancel;
        QTest::newRow("schedule ok, Space") << S("frmSched") << S("lblOk") << int(Qt::Key_Space) << kModalOk;
        QTest::newRow("options cancel, Enter")
            << S("frmOptions") << S("lblCancel") << int(Qt::Key_Enter) << kModalCancel;
        QTest::newRow("options ok, Space") << S("frmOptions") << S("lblOk") << int(Qt::Key_Space) << kModalOk;
        QTest::newRow("shortcuts cancel, Enter")
            << S("frmShortcuts") << S("lblCancel") << int(Qt::Key_Return) << kModalCancel;
        QTest::newRow("about ok, Space") << S("frmAbout") << S("lblOk") << int(Qt::Key_Space) << kModalOk;
    }
    void keysPressTheFocusedButton() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, result);
        QDialog* window = Dialog(dialog);
        // Set for every row: only the schedule window reads it, and with a delay chosen its ok is
        // accepted and closes the window.
        app_->schedule->ForTest().afterDelayRadio->setChecked(true);  // "1 day(s) from now": an ok is accepted
        OpenActive(window);
        QVERIFY(TabTo(window->findChild<QWidget*>(button)));
        // Sent to the focused button, not to the window, so Enter on a focused cancel must still
        // cancel.
        Key(static_cast<Qt::Key>(key));
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), result);
    }

    // Links reached by Tab must open their windows on Return or Space. The WhenModal callback
    // records the name of the window that opens and closes it with cancel, so the key press
    // returns.
    void linksOpenTheirWindowsFromTheKeyboard() {
        auto* options = app_->options.get();
        OpenActive(options);
        QVERIFY(TabTo(options->ForTest().shortcutsLink));
        QString shown;
        WhenModal<QDialog>([&shown](QDialog* modal) {
            shown = modal->objectName();
            modal->done(kModalCancel);
        });
        Key(Qt::Key_Return);
        QCOMPARE(shown, QStringLiteral("frmShortcuts"));
        QVERIFY(options->isVisible());  // Enter on "shortcuts" is not the options' ok
        // Closed here so that About can be opened next.
        options->done(kModalCancel);

        auto* about = app_->about.get();
        OpenActive(about);
        QVERIFY(TabTo(about->ForTest().readMeLink));
        shown.clear();
        WhenModal<QDialog>([&shown](QDialog* modal) {
            shown = modal->objectName();
            modal->done(kModalCancel);
        });
        Key(Qt::Key_Space);
        QCOMPARE(shown, QStringLiteral("frmReadMe"));
        about->activateWindow();  // the window system gives it back; the offscreen platform does not
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Set up only at this point, so the read-me part above runs without a mailto handler. Its
        // destructor removes the handler at the end.
        UrlCatcher mail;
        QVERIFY(TabTo(about->ForTest().emailLink));
        // Return on the mail link must hand one mailto URL to the desktop and leave About open.
        Key(Qt::Key_Return);
        QCOMPARE(mail.opened.size(), 1);
        QCOMPARE(mail.opened.front().scheme(), QStringLiteral("mailto"));
        QVERIFY(about->isVisible());
    }
};

// Provides main(): it creates the application and runs each private slot in turn.
QTEST_MAIN(DialogKeyboardTest)
#include "DialogKeyboard_test.moc"
