// The main window's keys, exit, clock, help and the operations on the secondary windows.

#include <QDesktopServices>
#include <QMessageBox>
#include <QtTest>

#include "engine/DateTimeText.h"
#include "engine/LocaleInfo.h"
#include "ui/EventLoop.h"
#include "ui/TestContext.h"
#include "ui/WindowDriver.h"
#include "ui/widgets/FramelessDialog.h"

using vesperon::testing::ClickAt;
using vesperon::testing::RunEventLoop;
using vesperon::testing::TestApp;
using vesperon::testing::WhenModalShown;

namespace {

// Paths compared against what the fake sound player records.
const std::string kOpenCue = "/cues/open.wav";
const std::string kClickCue = "/cues/click.wav";

// Stands in for the desktop's URL opener, so no browser starts during the tests.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the handler, in arrival order.
    QList<QUrl> opened;
    // Registers for the file scheme, so local help pages reach Open. Qt calls Open by name, so it
    // must stay a slot.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Unregisters, so the handler never outlives this object.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public slots:
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace

// Each test gets a fresh TestApp with the main window shown and active, and sound records cleared.
class MainWindowCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;
    vesperon::ui::MainWindow* main_ = nullptr;
    // Holds the help pages the tests write. QTemporaryDir removes them when the test object is
    // destroyed.
    QTemporaryDir dir_;

    std::vector<std::string>& Played() { return app_->sound.played; }
    // Finds a timer by object name; returns null if the window has none by that name.
    QTimer* Timer(const char* name) const { return main_->findChild<QTimer*>(QLatin1String(name)); }

private slots:
    void init() {
        app_ = std::make_unique<TestApp>();
        app_->Create();
        main_ = app_->main.get();
        main_->show();
        main_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main_));
        Played().clear();
    }
    void cleanup() {
        app_.reset();
        main_ = nullptr;
    }

    // --- keys

    void keysReachTheirCommands_data() {
        // A row with an empty dialog expects the key to open nothing and play no sound.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("dialog");  // the modal window the key opens; empty: none
        // Modifiers are stored as ints so they can be combined and passed as data columns.
        const int alt = Qt::AltModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Alt+S schedule") << int(Qt::Key_S) << alt << "frmSched";
        QTest::newRow("Alt+N options") << int(Qt::Key_N) << alt << "frmOptions";
        QTest::newRow("Alt+A about") << int(Qt::Key_A) << alt << "frmAbout";
        // Extra Shift or Ctrl alongside Alt still reaches the command.
        QTest::newRow("Alt+Shift+S") << int(Qt::Key_S) << (alt | shift) << "frmSched";
        QTest::newRow("Ctrl+Alt+A") << int(Qt::Key_A) << (alt | ctrl) << "frmAbout";
        // The letter alone, Ctrl alone, other Alt letters, and Enter, Space, Escape or Alt+F4 sent
        // to the window must all do nothing.
        QTest::newRow("S alone") << int(Qt::Key_S) << 0 << "";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "";
        QTest::newRow("Alt+O") << int(Qt::Key_O) << alt << "";
        QTest::newRow("Alt+C") << int(Qt::Key_C) << alt << "";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "";
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << "";
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << alt << "";
    }
    void keysReachTheirCommands() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, dialog);
        QString shown;
        WhenModalShown([&shown](QWidget* modal) { shown = modal->objectName(); }, QDialog::Rejected, 300);
        QTest::keyClick(main_, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        // The 350 ms wait is longer than the 300 given to the watcher, so a late dialog would
        // still be recorded before the comparison.
        QTest::qWait(dialog.isEmpty() ? 350 : 0);  // let the watcher see that nothing came
        QCOMPARE(shown, dialog);
        if (dialog.isEmpty()) {
            QVERIFY(Played().empty());
        } else {
            QVERIFY(!Played().empty());
            QCOMPARE(Played().front(), kOpenCue);
        }
        QVERIFY(main_->isVisible());  // no key closes the window
    }

    // A hidden window must ignore its access keys, so no cue is played.
    void keysDoNothingWhileTheWindowIsInactive() {
        main_->hide();
        QTest::keyClick(main_, Qt::Key_A, Qt::AltModifier);
        QVERIFY(Played().empty());
    }

    // --- help

    void helpOpensThePageWithAnyModifier_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F1") << 0;
        QTest::newRow("Ctrl+F1") << int(Qt::ControlModifier);
        QTest::newRow("Alt+F1") << int(Qt::AltModifier);
        QTest::newRow("Shift+Ctrl+F1") << int(Qt::ShiftModifier | Qt::ControlModifier);
    }
    void helpOpensThePageWithAnyModifier() {
        QFETCH(int, modifiers);
        // Writes a real file so the help path exists when F1 is pressed.
        const QString page = dir_.filePath(QStringLiteral("Vesperon2.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        file.close();
        app_->ctx->helpFilePath = page.toStdString();
        // The catcher must stay alive while the key is pressed, so the open request lands in its
        // list.
        UrlCatcher browser;
        QTest::keyClick(main_, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        // Exactly one URL, the local file URL of the page.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    }

    void theHelpIconOpensThePageAfterTheClickCue() {
        const QString page = dir_.filePath(QStringLiteral("Vesperon2.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file is enough; only its existence is checked.
        file.close();
        app_->ctx->helpFilePath = page.toStdString();
        UrlCatcher browser;
        // A fixed point in window coordinates where the help icon lies.
        ClickAt(main_, {347, 197});
        QCOMPARE(browser.opened.size(), 1);
        // The click cue plays, and no open cue follows.
        QCOMPARE(Played(), std::vector<std::string>{kClickCue});
    }

    void aMissingHelpPageIsExplained_data() {
        QTest::addColumn<QString>("path");
        // An empty path stands for a page never found; the second row names a path that does not
        // exist.
        QTest::newRow("not found at start") << QString();
        QTest::newRow("removed since") << QStringLiteral("/nonexistent/Vesperon2.html");
    }
    void aMissingHelpPageIsExplained() {
        QFETCH(QString, path);
        app_->ctx->helpFilePath = path.toStdString();
        UrlCatcher browser;
        QString text, title;
        WhenModalShown([&](QWidget* modal) {
            // Records text and title only if the modal is a message box.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                title = box->windowTitle();
            }
        });
        QTest::keyClick(main_, Qt::Key_F1);
        // The message must explain the problem and name the file; its title is the program's name,
        // and nothing is opened.
        QVERIFY2(text.contains(QStringLiteral("help page could not be found")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vesperon2.html")));
        QCOMPARE(title, QStringLiteral("Vesperon 2.1"));
        QVERIFY(browser.opened.isEmpty());
    }

    // --- exit

    void exitEndsTheProgram_data() {
        // The how column selects the exit button, the Close entry, or exiting from inside About.
        // The cue column says whether the click cue is expected.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<bool>("cue");
        QTest::newRow("exit button") << "exit" << true << false << true;
        QTest::newRow("exit button, sounds off") << "exit" << false << false << false;
        QTest::newRow("exit button during a countdown") << "exit" << true << true << true;
        QTest::newRow("Close entry") << "close" << true << false << true;
        QTest::newRow("Close entry, sounds off") << "close" << false << false << false;
        // Played is cleared after OpenAbout returns, so this row expects no cue at all.
        QTest::newRow("exit while About is open") << "about" << true << false << false;
    }
    void exitEndsTheProgram() {
        QFETCH(QString, how);
        QFETCH(bool, sounds);
        QFETCH(bool, countdown);
        QFETCH(bool, cue);
        app_->ctx->options.sounds = sounds;
        if (countdown) main_->StartCountdown();
        // Counts aboutToQuit emissions; exactly one must occur.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // The lambda runs inside an event loop whose exit code RunEventLoop returns.
        const int code = RunEventLoop([&] {
            if (how == QStringLiteral("exit")) {
                ClickAt(main_, main_->ForTest().exitButton->geometry().center());
            } else if (how == QStringLiteral("close")) {
                ClickAt(main_, main_->ForTest().menuLabels[3]->geometry().center());
            } else {
                // ExitProgram is called while the About modal is still shown.
                WhenModalShown([this](QWidget*) { main_->ExitProgram(); });
                main_->OpenAbout();
                Played().clear();  // the About command's own open cue
            }
        });
        QCOMPARE(code, 0);
        QCOMPARE(quitting.count(), 1);
        QCOMPARE(Played(), cue ? std::vector<std::string>{kClickCue} : std::vector<std::string>{});
        QVERIFY(app_->power.requests.empty());  // a pending task is not carried out
        // Stops any countdown the row started before the app is destroyed.
        main_->StopCountdown();
    }

    void theMinimiseButtonGivesTheClickCueOnPress() {
        // The cue is checked between press and release, so it must play on press alone.
        QTest::mousePress(main_->windowHandle(), Qt::LeftButton, {},
                          main_->ForTest().minimiseButton->geometry().center());
        QCOMPARE(Played(), std::vector<std::string>{kClickCue});
        QTest::mouseRelease(main_->windowHandle(), Qt::LeftButton, {},
                            main_->ForTest().minimiseButton->geometry().center());
    }

    // --- clock

    void theClockShowsTheTimeAtOnceWhenTheWindowShows() {
        // The expected text comes from the same formatter and locale, then is pinned to the known
        // English string.
        const QString expected = QString::fromStdString(vesperon::LongTimeText(app_->clock.now, app_->ctx->locale));
        QCOMPARE(main_->ForTest().clockTimeLabel->text(), expected);
        QCOMPARE(expected, QStringLiteral("2:05:33 PM"));  // the English long time, 12-hour
        QCOMPARE(main_->ForTest().clockDateLabel->text(), QStringLiteral("12/16/2026"));
        // geometry().right() is x plus width minus one, so adding one gives the first free pixel
        // and five more the gap. A time label at x 10, width 60 puts the date at 75.
        QCOMPARE(main_->ForTest().clockDateLabel->x(), main_->ForTest().clockTimeLabel->geometry().right() + 1 + 5);
        QCOMPARE(main_->ForTest().clockDateLabel->y(), main_->ForTest().clockTimeLabel->y());
        QVERIFY(Timer("tmrSystemTime")->isActive());
    }

    // Hiding stops the clock's timer. Showing again must restart it and redraw at once with the
    // newly set time, a two-digit month and day, and the 12-hour clock.
    void theClockRestsWhileTheWindowIsHidden() {
        main_->hide();
        QVERIFY(!Timer("tmrSystemTime")->isActive());
        app_->clock.Set(2027, 1, 2, 9, 41, 7);
        main_->show();
        QVERIFY(Timer("tmrSystemTime")->isActive());
        QCOMPARE(main_->ForTest().clockDateLabel->text(), QStringLiteral("01/02/2027"));
        QCOMPARE(main_->ForTest().clockTimeLabel->text(), QStringLiteral("9:41:07 AM"));
    }

    // The clock row shows itself when the window shows, unless a countdown writes it.
    void theClockLeavesItsLabelsToTheCountdown() {
        // A running Timer1 stands for a countdown, which owns the clock labels. Once it stops,
        // showing the window writes the time again: 2:05:33 plus 60 seconds is 2:06:33 PM.
        Timer("Timer1")->start();
        main_->ForTest().clockTimeLabel->setText(QStringLiteral("counting"));
        app_->clock.Advance(60'000);
        main_->hide();
        main_->show();
        QCOMPARE(main_->ForTest().clockTimeLabel->text(), QStringLiteral("counting"));
        Timer("Timer1")->stop();
        main_->hide();
        main_->show();
        QCOMPARE(main_->ForTest().clockTimeLabel->text(), QStringLiteral("2:06:33 PM"));
    }

    // --- secondary windows

    void noDialogOpenAndCloseSecondaryWindows() {
        QVERIFY(main_->NoDialogOpen());
        // Starts true, then takes the inverted result seen while About is open.
        bool openSeen = true;
        int result = -1;
        WhenModalShown(
            [&](QWidget*) {
                openSeen = !main_->NoDialogOpen();
                main_->CloseSecondaryWindows();  // About closes as cancelled
            },
            vesperon::ui::kModalOk);
        // Closing About from inside its own exec makes exec return cancel.
        result = app_->about->exec();
        QVERIFY(openSeen);
        QCOMPARE(result, vesperon::ui::kModalCancel);
        QVERIFY(main_->NoDialogOpen());
    }

    void closeSecondaryWindowsLeavesTheScheduleDialog() {
        bool stillShown = false;
        WhenModalShown([&](QWidget* modal) {
            main_->CloseSecondaryWindows();
            // The schedule dialog must stay shown, and still count as an open dialog, after
            // CloseSecondaryWindows.
            stillShown = modal->isVisible() && !main_->NoDialogOpen();
        });
        app_->schedule->exec();
        QVERIFY(stillShown);
    }

    void bringMainToFrontClosesTheInformationWindows() {
        int result = -1;
        // BringMainToFront closes the Options window, so its exec returns cancel.
        WhenModalShown([&](QWidget*) { main_->BringMainToFront(); }, vesperon::ui::kModalOk);
        result = app_->options->exec();
        QCOMPARE(result, vesperon::ui::kModalCancel);
    }
};

// Builds the QApplication and runs each private slot as a test.
QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommands_test.moc"
