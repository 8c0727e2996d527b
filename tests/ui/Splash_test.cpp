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
        QCOMPARE(splash->Panel1->geometry(), QRect(0, 0, 224, 161));
        QCOMPARE(splash->Panel1->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(splash->Shape1->geometry(), QRect(0, 0, 224, 161));
        QCOMPARE(splash->Image2->geometry(), QRect(16, 8, 198, 127));
        QVERIFY(splash->Image2->hasScaledContents());
        QVERIFY(!splash->Image2->pixmap().isNull());
        QCOMPARE(splash->Shape3->geometry(), QRect(16, 80, 81, 65));
        QCOMPARE(splash->Shape3->BrushColour(), ColorFromBGR(4802889));
        QCOMPARE(splash->imgIcon->geometry(), QRect(39, 100, 32, 32));
        QVERIFY(!splash->imgIcon->pixmap().isNull());
        QCOMPARE(splash->Label1->pos(), QPoint(94, 136));
        QCOMPARE(splash->Label1->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        QVERIFY(splash->Label1->geometry().right() < 224);  // the notice fits inside the frame
        QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(splash->Image2->cursor().shape(), Qt::WaitCursor);
    }

    void iconLiesOverTheHatchOverThePicture() {
        TestApp app;
        app.Create();
        auto* splash = app.splash.get();
        QVERIFY(splash->Shape3->geometry().contains(splash->imgIcon->geometry()));
        const QWidgetList order = splash->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(order.indexOf(splash->Image2) < order.indexOf(splash->Shape3));
        QVERIFY(order.indexOf(splash->Shape3) < order.indexOf(splash->imgIcon));
    }

    void centredWheneverShown() {
        TestApp app;
        app.Create();
        auto* splash = app.splash.get();
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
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
