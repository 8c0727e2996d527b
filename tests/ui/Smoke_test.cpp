#include <QtTest>

#include "ui/TestContext.h"

using vesperon::testing::TestApp;

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void windowsAreCreatedInOrderAndMainStartsHidden() {
        TestApp app;
        app.Create();
        QVERIFY(app.ctx->windows.main == app.main.get());
        QVERIFY(app.ctx->windows.shortcuts == app.shortcuts.get());
        QVERIFY(!app.main->isVisible());
        QCOMPARE(app.main->height(), 211);
        QCOMPARE(app.main->ForTest().dueTimeLabel->text(), QStringLiteral("< not set >"));
    }

    void compiledInResourcesAreReachable() {
        for (const char* path : {":/pictures/button-plate.jpg", ":/pictures/splash.jpg", ":/icons/vesperon.png",
                                 ":/icons/live/vesperon-live-22.png", ":/icons/hicolor/16x16/apps/vesperon.png"}) {
            QVERIFY2(QFile::exists(QLatin1String(path)), path);
        }
    }
};

QTEST_MAIN(SmokeTest)
#include "Smoke_test.moc"
