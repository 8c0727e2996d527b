/*
 * Checks that building TestApp makes only the main window, hidden, and that first reaching for the
 * shortcuts dialog makes it together with the options dialog as its parent, once. Also checks that
 * the listed compiled-in resource paths exist.
 */
#include <QtTest>

#include "ui/TestContext.h"

using vesperon::testing::TestApp;

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void mainStartsHiddenAndTheOthersAreMadeWhenFirstNeeded() {
        TestApp app;
        app.Create();
        const vesperon::ui::Windows& w = app.ctx->windows;
        QVERIFY(w.main == app.main.get());
        QVERIFY(!w.options.Made() && !w.schedule.Made() && !w.splash.Made());
        QVERIFY(!w.about.Made() && !w.readMe.Made() && !w.shortcuts.Made());
        // Opened from the options dialog: that one is made with it, as its parent.
        auto* shortcuts = app.shortcuts.get();
        // The first get() on the handle makes the window through its Lazy slot.
        QVERIFY(shortcuts && w.shortcuts.Made() == shortcuts);
        QVERIFY(w.options.Made() && shortcuts->parentWidget() == w.options.Made());
        QCOMPARE(w.options.Made()->parentWidget(), app.main.get());
        // A second get() returns the same pointer, so nothing is made again.
        QVERIFY(app.shortcuts.get() == shortcuts);  // made once
        QVERIFY(!w.about.Made() && !w.schedule.Made());
        QVERIFY(!app.main->isVisible());
        QCOMPARE(app.main->height(), 211);
        QCOMPARE(app.main->ForTest().dueTimeLabel->text(), QStringLiteral("< not set >"));
    }

    void compiledInResourcesAreReachable() {
        // Paths starting with :/ resolve against the Qt resources compiled into the binary.
        for (const char* path : {":/pictures/button-plate.jpg", ":/pictures/splash.jpg", ":/icons/vesperon.png",
                                 ":/icons/live/vesperon-live-22.png", ":/icons/hicolor/16x16/apps/vesperon.png"}) {
            QVERIFY2(QFile::exists(QLatin1String(path)), path);
        }
    }
};

QTEST_MAIN(SmokeTest)
#include "Smoke_test.moc"
