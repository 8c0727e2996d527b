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

    void compiledInResourcesAreReachable() {
        for (const char* path : {":/pictures/button-plate.jpg", ":/pictures/splash.jpg", ":/icons/vesperon.png",
                                 ":/icons/vesperon-live.png", ":/icons/hicolor/16x16/apps/vesperon.png"}) {
            QVERIFY2(QFile::exists(QLatin1String(path)), path);
        }
    }
};

QTEST_MAIN(SmokeTest)
#include "Smoke_test.moc"
