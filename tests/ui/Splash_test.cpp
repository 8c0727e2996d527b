/*
 * Builds a TestApp and checks the splash window's fixed layout, colours and wait cursor. It also
 * checks that the picture, hatch and icon are stacked in that order, and that the window is
 * centred on the primary screen each time it is shown.
 */
#include <QtTest>

#include <QScreen>

#include "ui/TestContext.h"
#include "ui/widgets/Style.h"

using vesperon::testing::TestApp;
using vesperon::ui::ColorFromBGR;

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void layout() {
        TestApp app;
        app.Create();
        auto* splash = app.splash.get();
        QCOMPARE(splash->size(), QSize(224, 161));
        QCOMPARE(splash->ForTest().body->geometry(), QRect(0, 0, 224, 161));
        QCOMPARE(splash->ForTest().body->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(splash->ForTest().frame->geometry(), QRect(0, 0, 224, 161));
        QCOMPARE(splash->ForTest().picture->geometry(), QRect(16, 8, 198, 127));
        QVERIFY(splash->ForTest().picture->hasScaledContents());
        QVERIFY(!splash->ForTest().picture->pixmap().isNull());
        QCOMPARE(splash->ForTest().iconHatch->geometry(), QRect(16, 80, 81, 65));
        QCOMPARE(splash->ForTest().iconHatch->BrushColour(), ColorFromBGR(4802889));
        QCOMPARE(splash->ForTest().icon->geometry(), QRect(39, 100, 32, 32));
        QVERIFY(!splash->ForTest().icon->pixmap().isNull());
        QCOMPARE(splash->ForTest().copyrightLabel->pos(), QPoint(94, 136));
        QCOMPARE(splash->ForTest().copyrightLabel->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        // right() is the last pixel inside the rectangle, so < 224 means the label ends within the
        // 224-pixel width.
        QVERIFY(splash->ForTest().copyrightLabel->geometry().right() < 224);  // the notice fits inside the frame
        QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(splash->ForTest().picture->cursor().shape(), Qt::WaitCursor);
    }

    void iconLiesOverTheHatchOverThePicture() {
        TestApp app;
        app.Create();
        auto* splash = app.splash.get();
        QVERIFY(splash->ForTest().iconHatch->geometry().contains(splash->ForTest().icon->geometry()));
        const QWidgetList order = splash->ForTest().body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Direct children come back in stacking order, bottom first, so a lower index means the
        // widget lies underneath.
        QVERIFY(order.indexOf(splash->ForTest().picture) < order.indexOf(splash->ForTest().iconHatch));
        QVERIFY(order.indexOf(splash->ForTest().iconHatch) < order.indexOf(splash->ForTest().icon));
    }

    void centredWheneverShown() {
        TestApp app;
        app.Create();
        auto* splash = app.splash.get();
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // Moved away and shown twice, to show that centring happens on every show, not only the
        // first.
        for (int i = 0; i < 2; ++i) {
            splash->move(3, 4);
            splash->show();
            QCOMPARE(splash->geometry().center(), centre);
            splash->hide();
        }
    }
};

QTEST_MAIN(SplashTest)
#include "Splash_test.moc"
