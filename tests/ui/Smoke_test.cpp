#include <QtTest>

#include "ui/TestContext.h"

using vesperon::testing::TestApp;

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void windowsAreCreatedInOrderAndMainStartsHidden() {
        TestApp app;
        app.Create();
        QVERIFY(app.ctx->windows.frmMain == app.frmMain.get());
        QVERIFY(app.ctx->windows.frmShortcuts == app.frmShortcuts.get());
        QVERIFY(!app.frmMain->isVisible());
        QCOMPARE(app.frmMain->height(), 211);
        QCOMPARE(app.frmMain->labelShutdownTime->text(), QStringLiteral("< not set >"));
    }

    void compiledInResourcesAreReachable() { QVERIFY(QFile::exists(QStringLiteral(":/pictures/probe.png"))); }
};

QTEST_MAIN(SmokeTest)
#include "Smoke_test.moc"
