// What the user is told when the system refuses a task: a refused lock leaves the screen open, and
// says so in words; the other refusals say no more than their status.
#include <QtTest>

#include <QMessageBox>

#include "ui/CountdownFixture.h"
#include "ui/Modal.h"
#include "ui/TestContext.h"

using vesperon::DateTime;
using vesperon::PowerAnswer;
using vesperon::testing::TestApp;

class RefusalTest : public QObject, vesperon::testing::CountdownFixture {
    Q_OBJECT

private slots:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() {
        main = nullptr;
        app.reset();
    }

    // A refused lock leaves the screen open: the user is told so in a box that waits for them; a
    // refused shutdown says no more than its status.
    void refusedLockIsSaidInWords_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("lock") << 6 << "The screen was not locked: no screen locker answered.";
        QTest::newRow("shutdown") << 1 << "";
        QTest::newRow("suspend") << 4 << "";
    }
    void refusedLockIsSaidInWords() {
        QFETCH(int, action);
        QFETCH(QString, message);
        Create();
        app->power.answer = PowerAnswer::Refused;
        StartTask(action, 1000);  // the tick lands on the due moment
        if (message.isEmpty()) {
            Tick();
            QCOMPARE(app->power.requests.size(), 1u);
            QTest::qWait(300);  // after the moment a box would have come
            for (QWidget* window : QApplication::topLevelWidgets()) {
                const auto* box = qobject_cast<QMessageBox*>(window);
                if (box && box->isVisible()) QFAIL(qPrintable(QStringLiteral("a box: ") + box->text()));
            }
            return;
        }
        auto box = vesperon::testing::AnswerNextMessageBox();
        Tick();
        QCOMPARE(app->power.requests.size(), 1u);
        QCOMPARE(main->ForTest().dueTimeLabel->text(), QStringLiteral("< cancelled >"));
        QTRY_VERIFY(box->seen);
        QCOMPARE(box->text, message);
        QCOMPARE(box->icon, QMessageBox::Warning);
        QCOMPARE(box->title, QStringLiteral("Vesperon 2.1"));
    }
};

QTEST_MAIN(RefusalTest)
#include "Refusal_test.moc"
