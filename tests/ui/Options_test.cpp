/*
 * Tests the options dialog: how it is filled and placed, which ways of closing store its three
 * flags, how the login entry changes, how failed entry writes are reported, link hover colours,
 * the shortcuts dialog and the main menu reset. Each test builds the app with Create, restores the
 * main window and opens the dialog through the main window's Options command. RunOptions queues
 * the test's actions so they run inside the dialog's modal loop, and closes the dialog if they
 * leave it open. Results are read afterwards from the fake sound, settings and autostart logs.
 */
#include <QtTest>

#include <QCheckBox>
#include <QMessageBox>

#include "engine/DesktopEntry.h"
#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Style.h"

using vesperon::testing::TestApp;
using vesperon::ui::ColorFromBGR;
using vesperon::ui::OptionsDialog;
using vesperon::ui::TextColour;
namespace colour = vesperon::ui::colour;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// Every way out of the dialog. The data rows show that the first three store the values and the
// other four do not.
enum class Close { Ok, OkLabel, Enter, Cancel, CancelLabel, Esc, ExitButton };

// Each case sends a real mouse click or key press to the named widget, so the dialog's own
// handlers decide the result. Enter and Esc go to check boxes, which shows that the keys work from
// inside a child control.
void CloseBy(OptionsDialog* dialog, Close how) {
    switch (how) {
    case Close::Ok: QTest::mouseClick(dialog->ForTest().okPlate, Qt::LeftButton); break;
    case Close::OkLabel: QTest::mouseClick(dialog->ForTest().okLink, Qt::LeftButton); break;
    case Close::Enter: QTest::keyClick(dialog->ForTest().soundsBox, Qt::Key_Return); break;
    case Close::Cancel: QTest::mouseClick(dialog->ForTest().cancelPlate, Qt::LeftButton); break;
    case Close::CancelLabel: QTest::mouseClick(dialog->ForTest().cancelLink, Qt::LeftButton); break;
    case Close::Esc: QTest::keyClick(dialog->ForTest().warningBox, Qt::Key_Escape); break;
    case Close::ExitButton: QTest::mouseClick(dialog->ForTest().closeButton, Qt::LeftButton); break;
    }
}

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    // Must be set after Create in each test, before RunOptions or any check uses it; it points
    // into app.
    OptionsDialog* dialog = nullptr;

    // Runs the Options command; `inside` acts on the dialog once it is up and active. A dialog that
    // never becomes active fails the test: the checks inside would otherwise never run.
    void RunOptions(const std::function<void()>& inside) {
        // The lambda writes these while OpenOptions is still running, so both are set by the time
        // that call returns.
        bool ran = false;
        bool active = false;
        // A zero-delay timer fires on the first event loop to run, which is the modal loop
        // OpenOptions enters. Using dialog as the context drops the call if the dialog is
        // destroyed first.
        QTimer::singleShot(0, dialog, [&] {
            active = QTest::qWaitForWindowActive(dialog);
            if (active) inside();
            ran = true;
            // A failed QCOMPARE inside `inside` only returns from that lambda. This line is what
            // then closes the dialog, so OpenOptions can return.
            if (dialog->isVisible()) dialog->done(vesperon::ui::kModalCancel);  // never left hanging
        });
        app->main->OpenOptions();
        // False would mean OpenOptions returned without running an event loop at all.
        QVERIFY(ran);
        QVERIFY2(active, "the options dialog never became active");
        QVERIFY(!dialog->isVisible());
    }

private slots:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { app.reset(); }

    void showFillsTheBoxesAndPlacesTheWindow_data() {
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("autoLoad");
        QTest::newRow("all on") << true << true << true;
        QTest::newRow("all off") << false << false << false;
        QTest::newRow("sounds only") << true << false << false;
    }
    void showFillsTheBoxesAndPlacesTheWindow() {
        QFETCH(bool, sounds);
        QFETCH(bool, warning);
        QFETCH(bool, autoLoad);
        app->Create();
        dialog = app->options.get();
        app->main->Restore();
        // Main window at (100, 70), dialog expected at (365, 100): the dialog opens 265 to the
        // right and 30 below the main window.
        app->main->move(100, 70);
        // The fields are set in the order sounds, warning, autoLoad, which is the order the boxes
        // are compared in below.
        app->ctx->options = {sounds, warning, autoLoad};
        RunOptions([&] {
            QCOMPARE(dialog->ForTest().soundsBox->isChecked(), sounds);
            QCOMPARE(dialog->ForTest().warningBox->isChecked(), warning);
            QVERIFY(dialog->ForTest().autoLoadBox->isChecked());  // whatever AutoLoad holds
            QCOMPARE(dialog->pos(), QPoint(365, 100));
            QCOMPARE(dialog->size(), QSize(279, 205));
            // The border frame fills the body exactly, with no gap at any edge.
            QCOMPARE(dialog->ForTest().bodyBorder->geometry(), dialog->ForTest().body->rect());
            QCOMPARE(dialog->ForTest().soundsBox->text(), QStringLiteral(" Enable sounds"));
            QCOMPARE(dialog->ForTest().warningBox->text(), QStringLiteral(" Enable 30-second warning on shutdown"));
            QCOMPARE(dialog->ForTest().autoLoadBox->text(), QStringLiteral(" Load program at startup"));
        });
        // The command plays the open cue first; with sounds off nothing plays.
        if (sounds) {
            // The open cue is the command's own; it already follows the sounds flag set just
            // above.
            QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/open.wav"});
        } else {
            QVERIFY(app->sound.played.empty());
        }
    }

    void valuesAreStoredOnlyOnOk_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ok picture") << int(Close::Ok) << true;
        QTest::newRow("ok label") << int(Close::OkLabel) << true;
        QTest::newRow("Enter") << int(Close::Enter) << true;
        QTest::newRow("cancel picture") << int(Close::Cancel) << false;
        QTest::newRow("cancel label") << int(Close::CancelLabel) << false;
        QTest::newRow("Esc") << int(Close::Esc) << false;
        QTest::newRow("exit button") << int(Close::ExitButton) << false;  // the cue on its press
    }
    void valuesAreStoredOnlyOnOk() {
        QFETCH(int, how);
        QFETCH(bool, stored);
        app->Create();
        dialog = app->options.get();
        app->main->Restore();
        RunOptions([&] {
            // Every box is set to the opposite of the default that the else branch below expects,
            // so a stored value shows as changed.
            dialog->ForTest().soundsBox->setChecked(false);
            dialog->ForTest().warningBox->setChecked(true);
            dialog->ForTest().autoLoadBox->setChecked(false);
            CloseBy(dialog, Close(how));
        });
        const auto& played = app->sound.played;
        // Every way out plays the click cue once (ok's sounds before the flag changes).
        QCOMPARE(played, (std::vector<std::string>{"/cues/open.wav", "/cues/click.wav"}));
        if (stored) {
            // One write per flag, in the order sounds, warning, autoload, stored as "0" or "1".
            QCOMPARE(app->settings.writes, (Writes{{"opt_sounds", "0"}, {"opt_warn", "1"}, {"opt_autoload", "0"}}));
            QVERIFY(!app->ctx->options.sounds);
            QVERIFY(app->ctx->options.warning);
            QVERIFY(!app->ctx->options.autoLoad);
            // Later cues follow the new flag.
            app->ctx->cues.Play(vesperon::ui::Cue::Click);
            // Still two, because sounds is now off and this click cue stays silent.
            QCOMPARE(played.size(), std::size_t(2));
        } else {
            // A cancel touches neither the store nor the login entry, and leaves the flags at the
            // app's start values, which these checks show are on.
            QVERIFY(app->settings.writes.empty());
            QVERIFY(app->autostart.log.empty());
            QVERIFY(app->ctx->options.sounds);
            QVERIFY(app->ctx->options.autoLoad);
        }
    }

    // "ensure" is logged under every row. "remove" follows when an entry existed at start, and
    // "write" when the box is ticked. On to on therefore rewrites the entry rather than leaving
    // it.
    void autostartTransitions_data() {
        QTest::addColumn<bool>("entryAtStart");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("entryAfter");
        QTest::newRow("on -> on rewrites")
            << true << true << QStringList{QStringLiteral("ensure"), QStringLiteral("remove"), QStringLiteral("write")}
            << true;
        QTest::newRow("on -> off removes")
            << true << false << QStringList{QStringLiteral("ensure"), QStringLiteral("remove")} << false;
        QTest::newRow("off -> on writes")
            << false << true << QStringList{QStringLiteral("ensure"), QStringLiteral("write")} << true;
        QTest::newRow("off -> off nothing") << false << false << QStringList{QStringLiteral("ensure")} << false;
    }
    void autostartTransitions() {
        QFETCH(bool, entryAtStart);
        QFETCH(bool, ticked);
        QFETCH(QStringList, log);
        QFETCH(bool, entryAfter);
        app->autostart.user = entryAtStart;
        app->Create();  // the main window reads the entry's state while it loads
        // AutoRun reports the state read at load, so the starting point of each transition is
        // checked before the dialog opens.
        QCOMPARE(app->ctx->autoRunner.AutoRun(), entryAtStart);
        dialog = app->options.get();
        app->main->Restore();
        RunOptions([&] {
            dialog->ForTest().autoLoadBox->setChecked(ticked);
            // Accept is called directly instead of going through one of the close routes.
            dialog->Accept();
        });
        QStringList actual;
        for (const std::string& step : app->autostart.log) actual << QString::fromStdString(step);
        QCOMPARE(actual, log);
        QCOMPARE(app->autostart.user, entryAfter);
        // The autoload flag is the last of the writes and follows the box, whatever happened to
        // the entry.
        QCOMPARE(app->settings.writes.back(),
                 (std::pair<std::string, std::string>{"opt_autoload", ticked ? "1" : "0"}));
        // Opened again, the box is ticked again.
        RunOptions([&] { QVERIFY(dialog->ForTest().autoLoadBox->isChecked()); });
    }

    // A write that fails is reported; when the program's own path is why (not UTF-8: Qt gives an
    // empty path then), the report says so in the words the shortcuts dialog uses.
    void anEntryThatCannotBeWrittenIsReported_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected");
        // The ordinary failure: a valid path whose write fails ends the message with the plain
        // reason.
        QTest::newRow("the write fails") << "/opt/vesperon/bin/vesperon"
                                         << "its autostart entry could not be written.";
        // The expected tail is built from ExecPathProblem on an empty path plus a full stop, so it
        // follows that function's wording.
        QTest::newRow("a path no entry can hold") << "" << QString::fromStdString(vesperon::ExecPathProblem("") + ".");
    }
    void anEntryThatCannotBeWrittenIsReported() {
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        // Entry writes fail under both rows; only the executable path differs.
        app->autostart.failWrites = true;
        app->Create();
        // Set after Create and before the dialog opens, so the path is the one in place when the
        // entry is written on accept.
        app->ctx->executablePath = executable.toStdString();
        dialog = app->options.get();
        app->main->Restore();
        QString message;
        // The outer call waits for the dialog, queues the inner call, then accepts. The inner call
        // runs in a later pass of the event loop, after the dialog has closed, and waits until the
        // box is the active modal widget.
        QTimer::singleShot(0, dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // The report comes up once the dialog has closed.
            QTimer::singleShot(0, dialog, [&] {
                QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                message = box->text();
                // Accepting the box lets OpenOptions return, so the checks below can run.
                box->accept();
            });
            dialog->Accept();
        });
        app->main->OpenOptions();
        // The message is a fixed opening followed by the reason, and the row decides which reason
        // that is.
        QVERIFY2(message.startsWith(QStringLiteral("Vesperon could not be set to start at login: ")),
                 qPrintable(message));
        QVERIFY2(message.endsWith(expected), qPrintable(message));
        QCOMPARE(app->settings.writes.size(), std::size_t(3));  // the options themselves still count
    }

    // The dialog is shown without a modal loop here, so the mouse moves run directly, and it is
    // hidden at the end.
    void hoverLightsOneLinkAtATime() {
        app->Create();
        dialog = app->options.get();
        const QColor rest = ColorFromBGR(colour::kLink);
        const QColor lit = ColorFromBGR(colour::kHover);
        dialog->show();
        QTest::mouseMove(dialog->ForTest().okPlate, QPoint(5, 5));
        // QTRY is used because the colour changes only once the enter event has been delivered.
        QTRY_COMPARE(TextColour(dialog->ForTest().okLink), lit);
        QTest::mouseMove(dialog->ForTest().shortcutsLink, QPoint(2, 2));
        QTRY_COMPARE(TextColour(dialog->ForTest().shortcutsLink), lit);
        // Moving onto the shortcuts link returns the ok link to rest: only one link is lit at a
        // time.
        QCOMPARE(TextColour(dialog->ForTest().okLink), rest);
        // A point in the settings frame that is not on any link, so every link returns to rest.
        QTest::mouseMove(dialog->ForTest().settingsFrame, QPoint(100, 60));
        QTRY_COMPARE(TextColour(dialog->ForTest().shortcutsLink), rest);
        QCOMPARE(TextColour(dialog->ForTest().cancelLink), rest);
        dialog->hide();
    }

    void shortcutsOpensAboveAndLeavesTheResultAlone() {
        app->Create();
        dialog = app->options.get();
        app->main->Restore();
        bool shortcutsShown = false;
        RunOptions([&] {
            // Queued before the click, because the click opens the shortcuts dialog in its own
            // loop. This call runs inside that loop, checks the dialog and closes it.
            QTimer::singleShot(0, dialog, [&] {
                auto* shortcuts = app->shortcuts.get();
                shortcutsShown = QTest::qWaitForWindowExposed(shortcuts);
                // The shortcuts dialog opens 45 to the right of and 50 below the options dialog.
                QCOMPARE(shortcuts->pos(), dialog->pos() + QPoint(45, 50));
                shortcuts->CloseWindow();
            });
            QTest::mouseClick(dialog->ForTest().shortcutsLink, Qt::LeftButton);
            QVERIFY(dialog->isVisible());  // back to the still open options dialog
            dialog->Accept();
        });
        QVERIFY(shortcutsShown);
        // Two open cues, for the options dialog and then the shortcuts dialog, followed by one
        // click.
        QCOMPARE(app->sound.played, (std::vector<std::string>{"/cues/open.wav", "/cues/open.wav", "/cues/click.wav"}));
        // Opening the shortcuts dialog leaves the result alone: the later Accept still stores all
        // three flags.
        QCOMPARE(app->settings.writes.size(), std::size_t(3));
    }

    void hidingRestoresTheMainMenu() {
        app->Create();
        dialog = app->options.get();
        auto* main = app->main.get();
        main->Restore();
        // Hovering the second menu label (index 1) shows the live spot. Hiding the dialog must
        // undo that.
        emit main->ForTest().menuLabels[2 - 1]->hovered();
        QVERIFY(main->ForTest().liveSpot->isVisible());
        RunOptions([&] { dialog->Dismiss(); });
        QVERIFY(!main->ForTest().liveSpot->isVisible());
        // The label goes back to the resting link colour.
        QCOMPARE(TextColour(main->ForTest().menuLabels[1]), ColorFromBGR(colour::kLink));
    }
};

QTEST_MAIN(OptionsTest)
#include "Options_test.moc"
