#include <QtTest>

#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>

#include "ui/TestContext.h"

using vesperon::testing::TestApp;
using vesperon::ui::MainWindow;

namespace {

enum class Dialog { None, About, AboutAndReadMe, Options, OptionsAndShortcuts, Sched, SchedWithBox };

void Activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Brings the main window into one of its four visibility states, in the tray mode.
void SetVisibility(MainWindow& main, bool shown, bool minimized) {
    if (shown) {
        main.Restore();
        if (minimized) main.setWindowState(main.windowState() | Qt::WindowMinimized);
    } else if (minimized) {
        main.SendToTray();
    }
    QCOMPARE(main.isVisible(), shown);
    QCOMPARE(bool(main.windowState() & Qt::WindowMinimized), minimized);
}

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    MainWindow* main = nullptr;
    std::unique_ptr<QMessageBox> box;

    void Emit(QSystemTrayIcon::ActivationReason reason) {
        emit main->ForTest().trayIcon->activated(reason);
        // A lone click is never taken as half of a double click by the next one.
        app->clock.Advance(5'000);
    }

    void Open(Dialog dialog) {
        TestApp& w = *app;  // each window made as the user first opens it
        switch (dialog) {
        case Dialog::None: break;
        case Dialog::About: w.about->show(); break;
        case Dialog::AboutAndReadMe:
            w.about->show();
            w.readMe->show();
            break;
        case Dialog::Options: w.options->show(); break;
        case Dialog::OptionsAndShortcuts:
            w.options->show();
            w.shortcuts->show();
            break;
        case Dialog::Sched: w.schedule->show(); break;
        case Dialog::SchedWithBox:
            w.schedule->show();
            box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vesperon 2.1"),
                                                QStringLiteral("bad input"), QMessageBox::Ok, w.schedule.get());
            box->show();
            break;
        }
    }

private slots:
    void init() {
        app = std::make_unique<TestApp>();
        app->Create();
        main = app->main.get();
    }
    void cleanup() {
        box.reset();
        app.reset();
    }

    void trayIconCarriesTipAndMenu() {
        QCOMPARE(main->ForTest().trayIcon->toolTip(), QStringLiteral("Vesperon 2.1"));
        QVERIFY(main->ForTest().trayIcon->isVisible());
        // As a host draws it: the time-left line is hidden where the host shows the tooltip.
        QStringList captions;
        for (QAction* action : main->ForTest().trayMenu->actions()) {
            if (action->isVisible()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("Restore"), QStringLiteral("Minimize"), QStringLiteral("-"),
                                        QStringLiteral("Exit")}));
        QVERIFY(main->ForTest().trayIcon->contextMenu() == main->ForTest().trayMenu);
    }

    void menuEnabling_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("minimize");
        QTest::newRow("created, not shown") << false << false << false << true << false;
        QTest::newRow("in the tray") << false << true << false << true << false;
        QTest::newRow("open") << true << false << false << false << true;
        QTest::newRow("shown minimised") << true << true << false << true << false;
        QTest::newRow("open with a dialog") << true << false << true << false << false;
        QTest::newRow("in the tray with a dialog") << false << true << true << true << false;
    }
    void menuEnabling() {
        QFETCH(bool, shown);
        QFETCH(bool, minimized);
        QFETCH(bool, dialog);
        QFETCH(bool, restore);
        QFETCH(bool, minimize);
        SetVisibility(*main, shown, minimized);
        if (dialog) Open(Dialog::Options);
        emit main->ForTest().trayMenu->aboutToShow();
        QCOMPARE(main->ForTest().restoreAction->isEnabled(), restore);
        QCOMPARE(main->ForTest().minimiseAction->isEnabled(), minimize);
        QVERIFY(main->ForTest().exitAction->isEnabled());
    }

    void restoreAndMinimise() {
        // Restore from the tray: shown, normal, centred the first time.
        main->SendToTray();
        QVERIFY(!main->isVisible());
        // Each choice is made in the menu as it opens: its states are set then.
        emit main->ForTest().trayMenu->aboutToShow();
        main->ForTest().restoreAction->trigger();
        QVERIFY(main->isVisible());
        QVERIFY(!(main->windowState() & Qt::WindowMinimized));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(main->geometry().center(), screen.center());
        // Minimise: minimised, then hidden; the tray icon stays.
        main->move(40, 50);
        emit main->ForTest().trayMenu->aboutToShow();
        QVERIFY(main->ForTest().minimiseAction->isEnabled());
        main->ForTest().minimiseAction->trigger();
        QVERIFY(!main->isVisible());
        QVERIFY(main->windowState() & Qt::WindowMinimized);
        QVERIFY(main->ForTest().trayIcon->isVisible());
        // Back where the user left it, not centred again.
        Emit(QSystemTrayIcon::DoubleClick);
        QVERIFY(main->isVisible());
        QCOMPARE(main->pos(), QPoint(40, 50));
        // Restore while open changes nothing.
        main->Restore();
        QVERIFY(main->isVisible());
        QCOMPARE(main->pos(), QPoint(40, 50));
        // The minimise button itself plays the click cue on press; the menu item plays nothing.
        QVERIFY(app->sound.played.empty());
        QTest::mousePress(main->ForTest().minimiseButton, Qt::LeftButton);
        QTest::mouseRelease(main->ForTest().minimiseButton, Qt::LeftButton);
        QVERIFY(!main->isVisible());
        QCOMPARE(app->sound.played, (std::vector<std::string>{"/cues/click.wav"}));
    }

    void singleClick_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("expected");  // object name of the window brought forward, "" for none
        QTest::newRow("in the tray") << false << int(Dialog::None) << QStringLiteral("");
        QTest::newRow("open") << true << int(Dialog::None) << QStringLiteral("frmMain");
        QTest::newRow("About and read-me") << true << int(Dialog::AboutAndReadMe) << QStringLiteral("frmReadMe");
        QTest::newRow("About") << true << int(Dialog::About) << QStringLiteral("frmAbout");
        QTest::newRow("options and shortcuts")
            << true << int(Dialog::OptionsAndShortcuts) << QStringLiteral("frmShortcuts");
        QTest::newRow("options") << true << int(Dialog::Options) << QStringLiteral("frmOptions");
        QTest::newRow("schedule") << true << int(Dialog::Sched) << QStringLiteral("frmSched");
        QTest::newRow("schedule with its message box") << true << int(Dialog::SchedWithBox) << QStringLiteral("box");
    }
    void singleClick() {
        QFETCH(bool, shown);
        QFETCH(int, dialog);
        QFETCH(QString, expected);
        SetVisibility(*main, shown, !shown);
        Open(Dialog(dialog));
        if (box) box->setObjectName(QStringLiteral("box"));
        QWidget decoy;
        decoy.setObjectName(QStringLiteral("decoy"));
        decoy.show();
        Activate(&decoy);
        Emit(QSystemTrayIcon::Trigger);
        if (expected.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(QApplication::activeWindow(), &decoy);
            QCOMPARE(main->isVisible(), shown);
        } else {
            QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow()->objectName() == expected);
        }
    }

    void doubleClickOpensThenTheClickAfterBringsForward() {
        main->SendToTray();
        QWidget decoy;
        decoy.show();
        Activate(&decoy);
        // Qt: the first click, then the double click.
        emit main->ForTest().trayIcon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!main->isVisible());
        emit main->ForTest().trayIcon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(main->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), main);
    }

    // A StatusNotifier host reports each click as one activation: the primary action, as a double
    // click on an XEmbed tray; there a lone click still does nothing while the window is away.
    void oneActivationOpensOnAStatusNotifierHost_data() {
        QTest::addColumn<bool>("statusNotifier");
        QTest::newRow("StatusNotifier host") << true;
        QTest::newRow("XEmbed tray") << false;
    }
    void oneActivationOpensOnAStatusNotifierHost() {
        QFETCH(bool, statusNotifier);
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, statusNotifier, statusNotifier, !statusNotifier};
        app->Create();
        main = app->main.get();
        QCOMPARE(main->TrayIconKind(),
                 statusNotifier ? MainWindow::TrayKind::StatusNotifier : MainWindow::TrayKind::XEmbed);
        main->SendToTray();
        emit main->ForTest().trayIcon->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(main->isVisible(), statusNotifier);
        if (!statusNotifier) return;
        // Open, one more activation brings it to the foreground and changes nothing else.
        QWidget decoy;
        decoy.show();
        Activate(&decoy);
        emit main->ForTest().trayIcon->activated(QSystemTrayIcon::Trigger);
        QTRY_COMPARE(QApplication::activeWindow(), main);
        // A host that does not read the menu over D-Bus asks for it.
        emit main->ForTest().trayIcon->activated(QSystemTrayIcon::Context);
        QTRY_VERIFY(main->ForTest().trayMenu->isVisible());
        main->ForTest().trayMenu->hide();
    }

    // A host that opens the menu on a left click and shows no tooltip (GNOME's AppIndicator
    // extension): the menu's first entry opens the window whatever its state, or brings its open
    // dialog forward; a greyed first line tells the time left while a task counts down.
    void aMenuThatServesTheClick() {
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, true, true, true, true};
        app->Create();
        main = app->main.get();
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::StatusNotifier);
        const auto& c = main->ForTest();
        for (bool open : {false, true}) {
            SetVisibility(*main, open, !open);
            emit c.trayMenu->aboutToShow();
            QCOMPARE(c.restoreAction->text(), QStringLiteral("Open Vesperon"));
            QVERIFY(c.restoreAction->isEnabled());
            QCOMPARE(c.minimiseAction->isEnabled(), open);
            QVERIFY(!c.timeLeftAction->isVisible());
        }
        app->ctx->task.action = 1;
        const vesperon::DateTime due{app->clock.now.ms + 750'000};
        app->ctx->task.dueDate = due.DateOnly();
        app->ctx->task.dueTime = due.TimeOnly();
        main->StartCountdown();
        app->clock.Advance(1000);
        main->OnCountdownTick();
        QVERIFY(c.timeLeftAction->isVisible());
        QVERIFY(!c.timeLeftAction->isEnabled());
        QCOMPARE(c.timeLeftAction->text(), QStringLiteral("Shutdown in 0:12:29"));
        QCOMPARE(c.trayMenu->actions().first(), c.timeLeftAction);
        // "Open Vesperon" with the options dialog open: the dialog comes forward.
        QWidget decoy;
        decoy.show();
        Activate(&decoy);
        Open(Dialog::Options);
        c.restoreAction->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), app->ctx->windows.options.Made());
        app->ctx->windows.options.Made()->hide();
        main->CancelTask();
        QVERIFY(!c.timeLeftAction->isVisible());
    }

    // Elsewhere the menu keeps "Restore", off while the window is open, and no time-left line.
    void aMenuBesideTheClick() {
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, true, true, true, false};
        app->Create();
        main = app->main.get();
        main->Restore();
        emit main->ForTest().trayMenu->aboutToShow();
        QCOMPARE(main->ForTest().restoreAction->text(), QStringLiteral("Restore"));
        QVERIFY(!main->ForTest().restoreAction->isEnabled());
        main->StartCountdown();
        QVERIFY(!main->ForTest().timeLeftAction->isVisible());
    }

    // The icon is made once a tray is there, of the kind the desktop offers, the StatusNotifier host
    // first; the window follows the tray.
    void theIconWaitsForATray() {
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {};  // the session bus has not answered yet
        app->Create();
        main = app->main.get();
        QVERIFY(!main->ForTest().trayIcon);
        QVERIFY(!main->TrayPresent());
        QCOMPARE(main->windowType(), Qt::Window);
        app->trayHosts.Set({true, false, false, false});  // no tray at all
        QVERIFY(!main->ForTest().trayIcon);
        app->trayHosts.Set({true, true, true, false});  // a panel comes, after the program
        QVERIFY(main->ForTest().trayIcon);
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::StatusNotifier);
        QVERIFY(main->TrayPresent());
        QCOMPARE(main->windowType(), Qt::Tool);
        // It ends and comes back: the same icon is taken in again.
        QSystemTrayIcon* icon = main->ForTest().trayIcon;
        app->trayHosts.Set({true, true, false, false});
        QVERIFY(!main->TrayPresent());
        QCOMPARE(main->windowType(), Qt::Window);
        app->trayHosts.Set({true, true, true, true});
        QCOMPARE(main->ForTest().trayIcon, icon);
        QVERIFY(main->TrayPresent());
    }

    void anXEmbedTrayWaitsBrieflyForTheStatusNotifierHostOfTheSamePanel() {
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, true, false, true};  // the watcher is there, its host not yet
        app->Create();
        main = app->main.get();
        QVERIFY(!main->ForTest().trayIcon);
        app->trayHosts.Set({true, true, true, true});
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::StatusNotifier);

        // A watcher that never gets a host: the XEmbed tray is taken after the wait.
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, true, false, true};
        app->Create();
        main = app->main.get();
        QVERIFY(!main->ForTest().trayIcon);
        QTRY_VERIFY_WITH_TIMEOUT(main->ForTest().trayIcon, 5000);
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::XEmbed);
        QVERIFY(main->TrayPresent());
    }

    // A panel started after the program takes the XEmbed selection a moment before its watcher is
    // on the bus: the icon waits for the watcher, then for its host.
    void aTrayThatComesLaterWaitsForItsWatcher() {
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, false, false, false};  // no tray yet
        app->Create();
        main = app->main.get();
        app->trayHosts.Set({true, false, false, true});  // the panel's XEmbed tray
        QVERIFY(!main->ForTest().trayIcon);
        QTest::qWait(300);
        app->trayHosts.Set({true, true, false, true});  // its watcher
        QTest::qWait(1000);  // past the wait for a watcher, within the wait for a host
        QVERIFY(!main->ForTest().trayIcon);
        app->trayHosts.Set({true, true, true, true});  // its host
        QVERIFY(main->ForTest().trayIcon);
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::StatusNotifier);

        // A lone XEmbed tray that comes later is taken once no watcher came.
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, false, false, false};
        app->Create();
        main = app->main.get();
        QElapsedTimer waited;
        waited.start();
        app->trayHosts.Set({true, false, false, true});
        QVERIFY(!main->ForTest().trayIcon);
        QTRY_VERIFY_WITH_TIMEOUT(main->ForTest().trayIcon, 5000);
        QVERIFY2(waited.elapsed() >= 900, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(main->TrayIconKind(), MainWindow::TrayKind::XEmbed);
        QVERIFY(main->TrayPresent());
    }

    // Sent away with no tray: restored from the task bar by the user it stays open when a tray comes.
    // With no window manager either (a shell started after the program at login), nothing could
    // minimise it, and the shell that comes takes it in as shown: it still goes into the tray.
    void aRestoreByTheWindowSystemKeepsTheWindowOpenOnlyWhereItCouldBeMinimised_data() {
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<bool>("openWhenTheTrayComes");
        QTest::newRow("restored from the task bar") << true << true;
        QTest::newRow("taken in by a window manager that came") << false << false;
    }
    void aRestoreByTheWindowSystemKeepsTheWindowOpenOnlyWhereItCouldBeMinimised() {
        QFETCH(bool, windowManager);
        QFETCH(bool, openWhenTheTrayComes);
        app = std::make_unique<TestApp>();
        app->trayHosts.state = {true, false, false, false};  // no tray
        app->trayHosts.windowManager = windowManager;
        app->Create();
        main = app->main.get();
        main->SendToTray();  // the end of the splash
        QVERIFY(main->windowState() & Qt::WindowMinimized);
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);  // the window system's restore
        QVERIFY(main->isVisible());
        app->trayHosts.Set({true, true, true, false});  // a panel with a StatusNotifier host comes
        QVERIFY(main->TrayPresent());
        QCOMPARE(main->isVisible(), openWhenTheTrayComes);
    }

    void theTipShowsTheRemainingTimeDuringACountdown() {
        app->ctx->task.action = 2;
        const vesperon::DateTime due{app->clock.now.ms + 95'000};
        app->ctx->task.dueDate = due.DateOnly();
        app->ctx->task.dueTime = due.TimeOnly();
        main->ForTest().taskCaption->setText(QStringLiteral("Reboot:"));
        main->StartCountdown();
        app->clock.Advance(1000);
        main->OnCountdownTick();
        QCOMPARE(main->ForTest().trayIcon->toolTip(),
                 QStringLiteral("Vesperon 2.1\nReboot: 0 hour(s)  1 minute(s)  34 second(s)"));
        main->CancelTask();
        QCOMPARE(main->ForTest().trayIcon->toolTip(), QStringLiteral("Vesperon 2.1"));
    }

    void withoutATrayTheWindowGoesToTheTaskBar() {
        app->trayHosts.Set({true, false, false, false});
        QCOMPARE(main->windowType(), Qt::Window);  // a task-bar button
        // The end of the splash minimises a window never shown: it appears minimised, not withdrawn.
        main->SendToTray();
        QVERIFY(main->isVisible());
        QVERIFY(main->windowState() & Qt::WindowMinimized);
        main->Restore();
        QVERIFY(main->isVisible());
        QVERIFY(!(main->windowState() & Qt::WindowMinimized));
        main->SendToTray();
        QVERIFY(main->isVisible());
        QVERIFY(main->windowState() & Qt::WindowMinimized);
        // A tray that turns up later takes the window in.
        app->trayHosts.Set({true, false, false, true});
        QCOMPARE(main->windowType(), Qt::Tool);  // no task-bar button
        QVERIFY(!main->isVisible());
        QVERIFY(main->windowState() & Qt::WindowMinimized);
        Emit(QSystemTrayIcon::DoubleClick);
        QVERIFY(main->isVisible());
        // An open window stays open when the tray goes away.
        app->trayHosts.Set({true, false, false, false});
        QVERIFY(main->isVisible());
        QVERIFY(!(main->windowState() & Qt::WindowMinimized));
        QCOMPARE(main->windowType(), Qt::Window);
    }

    void exitEndsTheProgramDuringACountdownAndKeepsTheTask() {
        app->settings.values = {{"sd_daily", "1"}, {"sd_task", "1"}, {"sd_time", "23:00:00"}};
        const auto stored = app->settings.values;
        main->Restore();
        main->StartCountdown();
        QVERIFY(main->CountdownRunning());
        int quits = 0;
        QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, main, [&] {
            emit main->ForTest().trayMenu->aboutToShow();
            main->ForTest().exitAction->trigger();
            ++quits;
        });
        QTimer::singleShot(5'000, main, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);  // told to quit, not timed out
        QCOMPARE(quits, 1);
        QCOMPARE(aboutToQuit.count(), 1);
        QCOMPARE(app->settings.values, stored);
        QVERIFY(app->settings.writes.empty());
        QVERIFY(app->power.requests.empty());  // the task is not carried out
        QVERIFY(app->sound.played.empty());    // the menu item plays no cue
    }

    void exitWhileADialogIsOpenClosesItUnapplied() {
        main->Restore();
        bool returned = false;
        QTimer::singleShot(0, main, [&] {
            main->OpenOptions();  // runs the options dialog until the exit ends it
            returned = true;
        });
        QTimer::singleShot(0, main, [&] {
            QTRY_VERIFY(app->options->isVisible());
            app->options->ForTest().soundsBox->setChecked(false);
            main->ExitProgram();
        });
        QTimer::singleShot(5'000, main, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(returned);
        QVERIFY(app->settings.writes.empty());
        QVERIFY(app->autostart.log.empty());
        QVERIFY(app->ctx->options.sounds);
    }
};

QTEST_MAIN(TrayTest)
#include "Tray_test.moc"
