/*
 * Drives the About window of a test app through keys, clicks and pointer moves, and checks how it
 * closes, which cues it records, where it sits over the main window, how its links change colour
 * and what mail link it builds. Each slot gets a fresh TestApp from init, with the main window at
 * (300, 200), and cleanup destroys it, so no window state or recorded cue carries from one test to
 * the next. Windows are opened with open() rather than exec(), so the test keeps running while the
 * dialog is modal. FeedbackMailUrl is also tested directly, row by row, for how it encodes
 * addresses.
 */
#include <QtTest>

#include <QDesktopServices>

#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Style.h"

using vesperon::testing::TestApp;
using vesperon::ui::ColorFromBGR;
using vesperon::ui::FeedbackMailUrl;
using vesperon::ui::TextColour;
namespace colour = vesperon::ui::colour;

namespace {

// Link colours at rest and under the pointer, built from the shared colour constants through
// ColorFromBGR, so a change of palette needs no change here.
const QColor kLink = ColorFromBGR(colour::kLink);
const QColor kHover = ColorFromBGR(colour::kHover);

// Shows a dialog the way the program does (modal, but without blocking the test) and waits until
// it takes the keyboard.
void OpenActive(QDialog* dialog) {
    // open() shows the dialog window-modal and returns at once, unlike exec(). Activating it and
    // waiting for that lets the key clicks reach it. A failed wait records the failure and leaves
    // only this helper, so the caller's later checks still run.
    dialog->open();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

}  // namespace

// Receives the URLs the program hands to the desktop.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in order; a mail click is expected to add exactly one.
    QList<QUrl> urls;
public slots:
    // Named to match the "open" string given to QDesktopServices::setUrlHandler, which looks the
    // slot up by that name.
    void open(const QUrl& url) { urls.append(url); }
};

// Each private slot is a test case: QtTest runs init before each one and cleanup after it, and a
// _data slot supplies rows for the test of the same name.
class AboutTest : public QObject {
    Q_OBJECT
private slots:
    // The position checks below are worked from this main-window position, e.g. About at (300 +
    // 31, 200 - 26) = (331, 174).
    void init() {
        app = std::make_unique<TestApp>();
        app->Create();
        app->main->move(300, 200);
        app->main->show();
    }
    // Destroying the app closes its windows and drops the recorded cues, so each test starts from
    // nothing.
    void cleanup() { app.reset(); }

    // Return and keypad Enter are distinct key codes, so both are listed. Esc also closes with Ok
    // here, not with Cancel.
    void keysCloseWithClickCueAndOk_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    // Whichever of the keys closes it, the result is kModalOk and exactly one click cue is
    // recorded.
    void keysCloseWithClickCueAndOk() {
        QFETCH(int, key);
        auto* about = app->about.get();
        OpenActive(about);
        QTest::keyClick(about, Qt::Key(key));
        QVERIFY(!about->isVisible());
        QCOMPARE(about->result(), vesperon::ui::kModalOk);
        QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});
    }

    // Space and Alt+A are not closing keys: the window stays up and no cue is recorded, so a cue
    // only goes with an action.
    void otherKeysLeaveItOpen() {
        auto* about = app->about.get();
        OpenActive(about);
        QTest::keyClick(about, Qt::Key_Space);
        QTest::keyClick(about, Qt::Key_A, Qt::AltModifier);
        QVERIFY(about->isVisible());
        QVERIFY(app->sound.played.empty());
    }

    // The cue comes with the press, while the window is still open. The release on the same button
    // then closes it with Ok and adds no second cue.
    void exitButtonCuesOnPressAndClosesOk() {
        auto* about = app->about.get();
        OpenActive(about);
        QTest::mousePress(about->ForTest().closeButton, Qt::LeftButton);
        QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});
        QVERIFY(about->isVisible());
        QTest::mouseRelease(about->ForTest().closeButton, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        QCOMPARE(about->result(), vesperon::ui::kModalOk);
        QCOMPARE(app->sound.played.size(), size_t{1});  // the click adds none
    }

    // Both the plate picture and the label on it must close with Ok. The recorded cues are cleared
    // each pass because the same dialog and player serve both controls.
    void okLinkPictureAndLabelClose() {
        auto* about = app->about.get();
        for (QWidget* control :
             {static_cast<QWidget*>(about->ForTest().okPlate), static_cast<QWidget*>(about->ForTest().okLink)}) {
            app->sound.played.clear();
            OpenActive(about);
            QTest::mouseClick(control, Qt::LeftButton);
            QVERIFY(!about->isVisible());
            QCOMPARE(about->result(), vesperon::ui::kModalOk);
            QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});
        }
    }

    // With options.sounds off, a closing key records no cue at all.
    void withSoundsOffNothingPlays() {
        app->ctx->options.sounds = false;
        OpenActive(app->about.get());
        QTest::keyClick(app->about.get(), Qt::Key_Escape);
        QVERIFY(app->sound.played.empty());
    }

    void centredOverTheMainWindowOnEveryShow() {
        auto* about = app->about.get();
        // The odd position (301, 201) shows the offset does not depend on parity.
        for (QPoint mainAt : {QPoint(300, 200), QPoint(120, 90), QPoint(301, 201)}) {
            app->main->move(mainAt);
            OpenActive(about);
            // 360 x 211 under 297 x 263: left + 31, top - 26 (integer halves, toward zero).
            QCOMPARE(about->pos(), mainAt + QPoint(31, -26));
            // Closed before the next open, so each pass checks the placement of a fresh show.
            about->done(vesperon::ui::kModalOk);
        }
    }

    // Centring would put the top at 0 - 26 = -26. The window is held at 0 while x still follows
    // the centring: 300 + 31 = 331.
    void keptOnScreenWhenTheMainWindowIsAtTheTop() {
        app->main->move(300, 0);
        OpenActive(app->about.get());
        QCOMPARE(app->about->pos(), QPoint(331, 0));
    }

    // Hover colours follow pointer events delivered after the move, so the first check after each
    // move polls with QTRY_COMPARE.
    void linkHoverColours() {
        auto* about = app->about.get();
        OpenActive(about);
        QCOMPARE(TextColour(about->ForTest().okLink), kLink);
        QCOMPARE(TextColour(about->ForTest().readMeLink), kLink);

        // Pointer on the read-me link: it takes the hover colour and ok stays at rest.
        QTest::mouseMove(about->ForTest().readMeLink);
        QTRY_COMPARE(TextColour(about->ForTest().readMeLink), kHover);
        QCOMPARE(TextColour(about->ForTest().okLink), kLink);

        // Over "ok" the other link keeps its colour.
        QTest::mouseMove(about->ForTest().okPlate, {5, 5});
        QTRY_COMPARE(TextColour(about->ForTest().okLink), kHover);
        QCOMPARE(TextColour(about->ForTest().readMeLink), kHover);

        // Entering the read-me plate puts ok back at rest while read-me keeps its hover colour.
        QTest::mouseMove(about->ForTest().readMePlate, {5, 5});
        QTRY_COMPARE(TextColour(about->ForTest().okLink), kLink);
        QCOMPARE(TextColour(about->ForTest().readMeLink), kHover);

        // The window's own background puts both at rest.
        QTest::mouseMove(about, {4, 100});
        QTRY_COMPARE(TextColour(about->ForTest().readMeLink), kLink);
        QCOMPARE(TextColour(about->ForTest().okLink), kLink);
    }

    // The mail address is bold at all times and underlined only while the pointer is over it. Its
    // colour stays the link colour while underlined.
    void mailLabelUnderlinedOnlyUnderThePointer() {
        auto* about = app->about.get();
        OpenActive(about);
        QCOMPARE(about->ForTest().emailLink->text(), vesperon::ui::FeedbackAddress());
        QVERIFY(!about->ForTest().emailLink->font().underline());
        QTest::mouseMove(about->ForTest().emailLink, {3, 3});
        QTRY_VERIFY(about->ForTest().emailLink->font().underline());
        QVERIFY(about->ForTest().emailLink->font().bold());
        QCOMPARE(TextColour(about->ForTest().emailLink), kLink);
        QTest::mouseMove(about, {4, 100});
        QTRY_VERIFY(!about->ForTest().emailLink->font().underline());
        QVERIFY(about->ForTest().emailLink->font().bold());
    }

    // QTest::mouseClick does not return until the read-me's modal loop ends. The checks on the
    // open read-me therefore run from a zero timer that fires inside that loop, and the timer then
    // closes the read-me. The timer's context object is readMe, so the call is dropped if the
    // read-me is destroyed first.
    void readMeOpensOverAboutAndReturnsToIt() {
        auto* about = app->about.get();
        auto* readMe = app->readMe.get();
        OpenActive(about);
        // Seen while the read-me runs its own loop; it is always closed, so a failure cannot hang.
        bool shown = false;
        bool aboutOpenBeneath = false;
        QPoint readMeAt;
        size_t cuesWhenShown = 0;
        QTimer::singleShot(0, readMe, [&] {
            shown = readMe->isVisible();
            readMeAt = readMe->pos();
            cuesWhenShown = app->sound.played.size();
            aboutOpenBeneath = about->isVisible();
            // Showing the main window's live spot here lets the test see the read-me's hiding
            // reset the menu afterwards.
            app->main->ForTest().liveSpot->show();
            readMe->CloseWindow();
        });
        QTest::mouseClick(about->ForTest().readMeLink, Qt::LeftButton);  // returns when the read-me has closed
        QVERIFY(shown);
        // The read-me's x is 307 in this layout, while its y follows the About window, 30 below
        // its top.
        QCOMPARE(readMeAt, QPoint(307, about->y() + 30));
        QCOMPARE(cuesWhenShown, size_t{1});  // the link's click cue
        QVERIFY(aboutOpenBeneath);
        // CloseWindow ends the read-me with kModalCancel.
        QCOMPARE(readMe->result(), vesperon::ui::kModalCancel);
        QVERIFY(about->isVisible());
        QVERIFY(!app->main->ForTest().liveSpot->isVisible());  // the read-me's hiding reset the menu
        // Only the link's click cue is recorded: the read-me adds none, opening or closing.
        QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});
    }

    // Closing the secondary windows from the main window ends About with kModalCancel, not the
    // kModalOk its own controls give.
    void countdownMayCloseItAsCancelled() {
        OpenActive(app->about.get());
        app->main->CloseSecondaryWindows();
        QVERIFY(!app->about->isVisible());
        QCOMPARE(app->about->result(), vesperon::ui::kModalCancel);
    }

    // Each row gives the shown address, the copy address and the exact encoded URL. The subject
    // suffix is the same in every row, with its space and parentheses percent-encoded.
    void mailUrl_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray subject = "&subject=Vesperon%20%28feedback%29";
        QTest::newRow("plain") << "feedback@vesperon.example.org"
                               << "team@vesperon.example.org"
                               << "mailto:feedback@vesperon.example.org?cc=team@vesperon.example.org" + subject;
        // Blanks around either address are trimmed before encoding.
        QTest::newRow("blanks around") << "  me@example.org \t"
                                       << " cc@example.org "
                                       << "mailto:me@example.org?cc=cc@example.org" + subject;
        // A plus sign is encoded as %2B, so a mail client cannot read it as a space.
        QTest::newRow("plus signs") << "me+vesperon@example.org"
                                    << "cc+copy@example.org"
                                    << "mailto:me%2Bvesperon@example.org?cc=cc%2Bcopy@example.org" + subject;
        // Characters with a meaning in a URL are percent-encoded. A ? or = in the address stays in
        // the path instead of opening a query, and an & or = in the copy stays inside the cc
        // value. A CR, LF, : or # stays in the path rather than breaking it or starting a
        // fragment.
        QTest::newRow("question mark in address")
            << "me@example.org?bcc=spy@evil.example"
            << "cc@example.org"
            << "mailto:me@example.org%3Fbcc%3Dspy@evil.example?cc=cc@example.org" + subject;
        QTest::newRow("ampersand in copy address")
            << "me@example.org"
            << "cc@example.org&to=spy@evil.example"
            << "mailto:me@example.org?cc=cc@example.org%26to%3Dspy@evil.example" + subject;
        QTest::newRow("line break and hash") << "me@example.org\r\nBcc: x#y"
                                             << "cc@example.org"
                                             << "mailto:me@example.org%0D%0ABcc%3A%20x%23y?cc=cc@example.org" + subject;
    }
    // Beyond the exact bytes, decoding the URL must give back the trimmed addresses, so the
    // encoding loses nothing.
    void mailUrl() {
        QFETCH(QString, shown);
        QFETCH(QString, copy);
        QFETCH(QByteArray, expected);
        const QUrl url = FeedbackMailUrl(shown, copy);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), expected);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // The query has exactly the two items, whatever the addresses hold.
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), copy.trimmed());
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Vesperon (feedback)"));
        QCOMPARE(url.path(QUrl::FullyDecoded), shown.trimmed());
    }

    // The mailto handler points at a local object. It is removed right after the click, before any
    // check that could return early and leave it set.
    void mailLinkOpensThroughTheDesktop() {
        MailCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        auto* about = app->about.get();
        OpenActive(about);
        QTest::mouseClick(about->ForTest().emailLink, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(),
                 FeedbackMailUrl(vesperon::ui::FeedbackAddress(), vesperon::ui::FeedbackCopyAddress()));
        QVERIFY(about->isVisible());  // the mail leaves the window open
        // Opening mail records no cue.
        QVERIFY(app->sound.played.empty());
    }

    // The exit button is at (276, 4, 17, 15), so the strip ends at column 275 and row 20. (275,
    // 20) drags; one row lower, or on the button, does not.
    void titleStripDrags_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("drags");
        QTest::newRow("on the title") << QPoint(8, 4) << true;
        QTest::newRow("last row of the strip") << QPoint(275, 20) << true;
        QTest::newRow("below the strip") << QPoint(8, 21) << false;
        QTest::newRow("on the exit button") << QPoint(276, 4) << false;
    }
    // findChild reaches the strip without showing the window, and Hit is asked directly, with no
    // mouse events.
    void titleStripDrags() {
        QFETCH(QPoint, at);
        QFETCH(bool, drags);
        auto* strip = app->about.get()->findChild<vesperon::ui::DragStrip*>();
        QVERIFY(strip);
        QCOMPARE(strip->Hit(at), drags);
    }

    // Checked on the window as created, without opening it. The overlap checks use
    // geometry().right(), which is x + width - 1, so a strict < allows no shared column.
    void controlsWhereTheyBelong() {
        auto* about = app->about.get();
        QCOMPARE(about->size(), QSize(297, 263));
        QCOMPARE(about->ForTest().border->geometry(), QRect(0, 0, 297, 263));
        QCOMPARE(about->ForTest().closeButton->geometry(), QRect(276, 4, 17, 15));
        QCOMPARE(about->ForTest().closeButton->text(), QStringLiteral("x"));
        QCOMPARE(about->ForTest().readMePlate->geometry(), QRect(160, 224, 65, 25));
        QCOMPARE(about->ForTest().okPlate->geometry(), QRect(235, 224, 52, 25));
        // The ok label sits inside its plate, 21 right and 6 down from the plate's corner (235,
        // 224).
        QCOMPARE(about->ForTest().okLink->pos(), QPoint(256, 230));
        QCOMPARE(about->ForTest().readMeLink->text(), QStringLiteral("read me"));
        QCOMPARE(about->ForTest().logoPanel->geometry(), QRect(55, 40, 200, 41));
        QCOMPARE(about->ForTest().productLabel->text(), QStringLiteral("VESPERON"));
        QCOMPARE(about->ForTest().versionLabel->text(), QStringLiteral("Version 2.1"));
        QCOMPARE(about->ForTest().iconHatch->BrushColour(), ColorFromBGR(colour::kHatch));
        QVERIFY(!about->ForTest().icon->pixmap().isNull());
        QVERIFY(!about->ForTest().okPlate->pixmap().isNull());
        // Texts that share a row do not run into each other or out of the window.
        QVERIFY(about->ForTest().emailCaption->geometry().right() < about->ForTest().emailLink->x());
        QVERIFY(about->ForTest().emailLink->geometry().right() < 297);
        QVERIFY(about->ForTest().licenceLabel->geometry().right() < about->ForTest().readMePlate->x());
        QVERIFY(about->ForTest().versionLabel->geometry().right() < about->ForTest().logoPanel->width());
    }

private:
    // Made in init and destroyed in cleanup for every test.
    std::unique_ptr<TestApp> app;
};

// Provides main(): it creates the application object and runs every private slot of AboutTest.
QTEST_MAIN(AboutTest)
#include "About_test.moc"
