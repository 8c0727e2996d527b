// The schedule dialog's "When a program ends": its column, the list and its filter, the keys, what
// ok refuses, and the task the main window then waits on.
#include <QtTest>

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/Modal.h"
#include "ui/ProgramPicker.h"
#include "ui/SchedFixture.h"
#include "ui/TestContext.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/ReadOut.h"

using vesperon::testing::AnswerNextMessageBox;
using vesperon::testing::FakeProcesses;
using vesperon::testing::TestApp;
using vesperon::testing::WhenModal;
using vesperon::ui::ScheduleDialog;

QStringList Strings(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) list << QString::fromUtf8(item);
    return list;
}

class SchedProgramTest : public QObject, vesperon::testing::SchedFixture {
    Q_OBJECT

    const ScheduleDialog::Controls& C() { return sched->ForTest(); }
    const vesperon::ui::ProgramPicker::Controls& P() { return sched->ForTest().programPicker->Parts(); }

    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < P().list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = P().list->topLevelItem(i);
            rows << item->text(0) + QLatin1Char('/') + item->text(1);
        }
        return rows;
    }

    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // The program picked, or -1 and "" when none is.
    std::int64_t PickedPid() {
        const auto picked = sched->ForTest().programPicker->Picked();
        return picked ? picked->pid : -1;
    }
    QString PickedName() {
        const auto picked = sched->ForTest().programPicker->Picked();
        return picked ? QString::fromStdString(picked->name) : QString();
    }

private slots:
    void init() {
        CreateApp([](TestApp& a) {
            FakeProcesses& p = a.processes;
            p.Start(5001, "sleep", "sleep 20");
            p.Start(4242, "make", "make -j2 all");
            p.Start(6142, "rsync", "rsync -a /home /mnt/backup");
            p.Start(900, "sshd", "sshd: bob", 1001);                  // another user's
            p.Start(FakeProcesses::kOwnPid, "vesperon", "vesperon");  // the program itself
            p.Start(FakeProcesses::kParentPid, "bash", "-bash");      // its shell
        });
    }
    void cleanup() { DropApp(); }

    // A column of its own right of the classic dialog, in the same look: frame, tab and caption as the
    // others, the radio on the first row as the time radio, the inputs inside the frame.
    void columnBesideTheClassicDialog() {
        ShowDialog();
        const QRect frame = C().programFrame->geometry();
        QCOMPARE(frame, QRect(297, 20, 313, 317));
        QCOMPARE(frame.bottom(), C().actionFrame->geometry().bottom());
        QCOMPARE(frame.top(), C().whenFrame->geometry().top());
        QCOMPARE(C().programTab->geometry().top(), C().whenTab->geometry().top());
        QCOMPARE(C().programTab->geometry().height(), C().whenTab->geometry().height());
        QCOMPARE(C().programTab->BrushColour(), C().whenTab->BrushColour());
        QCOMPARE(C().programCaption->text(), QStringLiteral("When a program ends"));
        QCOMPARE(C().programCaption->font(), C().whenCaption->font());
        QVERIFY(C().programTab->geometry().contains(C().programCaption->geometry()));
        const auto onBody = [&](const QWidget* w) { return QRect(w->mapTo(C().body, QPoint(0, 0)), w->size()); };
        QCOMPARE(onBody(C().programEndsRadio), QRect(313, 48, 17, 25));
        QCOMPARE(onBody(C().programEndsRadio).y(), onBody(C().atClockTimeRadio).y());
        QCOMPARE(onBody(P().filterEdit).y(), onBody(C().hourEdit).y());
        QCOMPARE(onBody(P().filterEdit).height(), C().hourEdit->height());
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{C().programEndsRadio, P().filterEdit, P().list, P().refreshPlate,
                                                   P().refreshLink, P().notStoredLabel}) {
            QVERIFY2(frame.adjusted(1, 1, -1, -1).contains(onBody(w)), qPrintable(w->objectName()));
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        }
        QVERIFY(onBody(P().notStoredLabel).top() > onBody(P().list).bottom());  // one line under the list
        QCOMPARE(P().notStoredLabel->text(), QStringLiteral("A task that waits for a program is not saved."));
        QCOMPARE(P().refreshLink->text(), QStringLiteral("refresh"));
        QCOMPARE(P().refreshLink->font(), C().okLink->font());
        QCOMPARE(P().refreshPlate->size(), C().okPlate->size());
        QCOMPARE(P().list->headerItem()->text(0), QStringLiteral("Program"));
        QCOMPARE(P().list->headerItem()->text(1), QStringLiteral("PID"));
        QCOMPARE(P().list->headerItem()->text(2), QStringLiteral("Command line"));
        // Off until its radio is chosen, as the other ways' inputs are.
        QVERIFY(!P().filterEdit->isEnabled());
        QVERIFY(!P().list->isEnabled());
        C().programEndsRadio->click();
        QVERIFY(P().filterEdit->isEnabled() && P().list->isEnabled());
        QVERIFY(!C().hourEdit->isEnabled() && !C().delayCountEdit->isEnabled());
        C().afterDelayRadio->click();
        QVERIFY(!P().filterEdit->isEnabled() && !P().list->isEnabled());
        QVERIFY(C().delayCountEdit->isEnabled());
    }

    void namedForScreenReaders() {
        QCOMPARE(C().programEndsRadio->accessibleName(), QStringLiteral("When a program ends"));
        QCOMPARE(C().programGroup->accessibleName(), QStringLiteral("When a program ends"));
        QCOMPARE(P().filterEdit->accessibleName(), QStringLiteral("Find a program"));
        QCOMPARE(P().list->accessibleName(), QStringLiteral("Running programs"));
        ShowDialog();
        C().programEndsRadio->click();
        QCOMPARE(P().list->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("make, PID 4242, make -j2 all"));
    }

    // The user's own programs, the program and its shell left out, by name; read anew at every show
    // and on refresh, the filter and the pick kept.
    void listReadAtEveryShowAndOnRefresh() {
        ShowDialog();
        QCOMPARE(Rows(), Strings({"make/4242", "rsync/6142", "sleep/5001"}));
        const int listings = app->processes.listings;
        C().programEndsRadio->click();
        QTest::keyClicks(P().filterEdit, QStringLiteral("s"));
        QCOMPARE(Rows(), Strings({"rsync/6142", "sleep/5001"}));
        P().list->setCurrentItem(P().list->topLevelItem(1));
        app->processes.Start(5500, "scp", "scp big.iso host:");
        emit P().refreshLink->clicked();
        QCOMPARE(app->processes.listings, listings + 1);
        QCOMPARE(Rows(), Strings({"rsync/6142", "scp/5500", "sleep/5001"}));
        QCOMPARE(PickedPid(), 5001);  // the pick stays with its program
        emit C().cancelLink->clicked();

        app->processes.End(6142);
        ShowDialog();
        QCOMPARE(app->processes.listings, listings + 2);
        QCOMPARE(P().filterEdit->text(), QStringLiteral("s"));
        QCOMPARE(Rows(), Strings({"scp/5500", "sleep/5001"}));
        QCOMPARE(PickedPid(), 5001);
        QCOMPARE(QApplication::focusWidget(), P().filterEdit);  // the chosen way's first input
    }

    // By keys alone: the mode radios round with the arrows, the filter box narrows as one types, the
    // arrows pick from there, type-ahead in the list, and Enter is ok.
    void pickedByKeysAlone() {
        ShowDialog();
        QCOMPARE(QApplication::focusWidget(), C().hourEdit);
        QTest::keyClick(C().hourEdit, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), C().atClockTimeRadio);
        Key(Qt::Key_Down);
        QVERIFY(C().afterDelayRadio->isChecked());
        Key(Qt::Key_Down);
        QVERIFY(C().programEndsRadio->isChecked());
        QCOMPARE(QApplication::focusWidget(), C().programEndsRadio);
        Key(Qt::Key_Down);  // round to the first
        QVERIFY(C().atClockTimeRadio->isChecked());
        Key(Qt::Key_Up);
        QVERIFY(C().programEndsRadio->isChecked());
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), P().filterEdit);
        QTest::keyClicks(P().filterEdit, QStringLiteral("SLE"));
        QCOMPARE(Rows(), Strings({"sleep/5001"}));
        QVERIFY(!sched->ForTest().programPicker->Picked());
        Key(Qt::Key_Down);
        QCOMPARE(PickedPid(), 5001);
        QCOMPARE(QApplication::focusWidget(), P().filterEdit);  // the keys never left the box

        // Type-ahead in the list itself.
        P().filterEdit->clear();
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), P().list);
        QTest::keyClicks(P().list, QStringLiteral("r"));
        QCOMPARE(PickedName(), QStringLiteral("rsync"));
        Key(Qt::Key_Down);
        QCOMPARE(PickedName(), QStringLiteral("sleep"));
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), P().refreshLink);
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), C().shutdownRadio);
        QTest::keyClick(P().list, Qt::Key_Return);
        QCOMPARE(sched->result(), vesperon::ui::kModalOk);
        const auto& task = sched->Chosen().afterProcess;
        QVERIFY(task);
        QCOMPARE(task->pid, 5001);
        QCOMPARE(task->processName, std::string("sleep"));
        QCOMPARE(task->startTime, app->processes.running[5001].startTime);
        QCOMPARE(task->action, vesperon::kActionShutdown);
        QVERIFY(app->settings.writes.empty());  // not stored
        QVERIFY(app->autostart.log.empty());
    }

    // What ok refuses, with the message and the focus on the list; nothing set, nothing stored.
    void refusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        const QString ended =
            QStringLiteral("The program sleep (PID 5001) has already ended. The list now shows the programs that run.");
        QTest::newRow("nothing picked") << "none"
                                        << "Choose in the list the program to wait for.";
        QTest::newRow("ended between listing and ok") << "end" << ended;
        QTest::newRow("a zombie") << "zombie" << ended;
        QTest::newRow("its PID given to another") << "reuse" << ended;
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        ShowDialog();
        C().programEndsRadio->click();
        if (change != QLatin1String("none")) P().list->setCurrentItem(P().list->topLevelItem(2));  // sleep
        if (change == QLatin1String("end")) app->processes.End(5001);
        if (change == QLatin1String("zombie")) app->processes.running[5001].ended = true;
        if (change == QLatin1String("reuse")) app->processes.Reuse(5001, "sleep");
        const int action = app->ctx->task.action;

        auto box = AnswerNextMessageBox();
        QTest::keyClick(P().filterEdit, Qt::Key_Return);
        QVERIFY(box->seen);
        QCOMPARE(box->text, message);
        QVERIFY(sched->isVisible());
        QCOMPARE(sched->result(), 0);
        QCOMPARE(sched->focusWidget(), P().list);
        QVERIFY(app->settings.writes.empty());
        QCOMPARE(app->ctx->task.action, action);
        QVERIFY(!sched->Chosen().afterProcess);
        if (change == QLatin1String("end") || change == QLatin1String("zombie")) {
            QVERIFY(!Rows().contains(QStringLiteral("sleep/5001")));  // the list was read again
        }
    }

    // The main window takes the pick as --after-pid's task: the task line names it, the end starts the
    // warning, the request comes at +30 s; the process's PID given to another before the watch counts
    // as its end.
    void mainWindowWaitsForThePick() {
        WhenModal<ScheduleDialog>([](ScheduleDialog* s) {
            s->ForTest().programEndsRadio->click();
            s->ForTest().lockRadio->click();
            s->ForTest().programPicker->Parts().list->setCurrentItem(
                s->ForTest().programPicker->Parts().list->topLevelItem(2));
            emit s->ForTest().okLink->clicked();
        });
        app->main->OpenSchedule();
        const auto& m = app->main->ForTest();
        QCOMPARE(m.taskCaption->text(), QStringLiteral("Lock Screen:"));
        QCOMPARE(m.dueTimeLabel->text(), QStringLiteral("when process 5001 (sleep) ends"));
        QCOMPARE(app->processes.watched, 5001);
        QVERIFY(app->main->Status().counting);
        QCOMPARE(app->main->Status().afterPid, std::optional<std::int64_t>(5001));
        QVERIFY(app->settings.writes.empty());
        QVERIFY(!app->main->CountdownRunning());

        app->processes.End(5001);
        QVERIFY(app->main->CountdownRunning());
        QVERIFY(!m.warningPanel->isHidden());  // the warning at once
        for (int i = 0; i < 29; ++i) {
            app->clock.Advance(1000);
            app->main->OnCountdownTick();
        }
        QVERIFY(app->power.requests.empty());  // not before 30 s
        app->clock.Advance(1000);
        app->main->OnCountdownTick();
        QCOMPARE(app->power.requests, (std::vector<vesperon::PowerRequest>{{vesperon::PowerAction::Lock, false}}));
    }

    // Where the system cannot watch a process at all, the task ends with "< error >" at once: it
    // neither fires nor waits for ever.
    void unwatchableProcessEndsTheTask() {
        app->processes.cannotWatch = true;
        WhenModal<ScheduleDialog>([](ScheduleDialog* s) {
            s->ForTest().programEndsRadio->click();
            s->ForTest().programPicker->Parts().list->setCurrentItem(
                s->ForTest().programPicker->Parts().list->topLevelItem(0));
            emit s->ForTest().okLink->clicked();
        });
        app->main->OpenSchedule();
        QCOMPARE(app->main->ForTest().dueTimeLabel->text(), QStringLiteral("< error >"));
        QVERIFY(!app->main->Status().counting);
        QVERIFY(!app->main->CountdownRunning());
        QVERIFY(app->power.requests.empty());
    }
};

QTEST_MAIN(SchedProgramTest)
#include "SchedProgram_test.moc"
