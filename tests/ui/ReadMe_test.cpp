/*
 * Tests the read-me window: loading the file's lines into a read-only memo, the message shown when
 * the file cannot be read, how Esc and the exit button close it, where it sits relative to the
 * About window, which points of its title strip drag, and that the scroll position survives
 * closing. init writes a short file into a temporary folder and builds the app with the read-me
 * name pointing at it. Tests that need another file reset app and build a new one.
 */
#include <QtTest>

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

#include "ui/EmbeddedFiles.h"
#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Style.h"

using vesperon::testing::FakeFileNames;
using vesperon::testing::TestApp;
using vesperon::ui::LoadReadMe;

namespace {

// open() shows the dialog without blocking, so the test carries on at once. Activating it and
// waiting makes sure key presses reach it.
void OpenActive(QDialog* dialog) {
    dialog->open();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

// Returns the full path written, or an empty string if the file cannot be opened or fully written.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return file.fileName().toStdString();
}

}  // namespace

class ReadMeTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(dir.isValid());
        vesperon::ui::EmbeddedFileNames files = FakeFileNames();
        // Line ends are mixed, CRLF and LF, with a final CRLF. Together with the text compared
        // below, this shows both kinds read as plain line breaks.
        files.readMe = WriteFile(dir, "ReadMe.txt", "Vesperon 2.1\r\n\r\nRelease notes\nsecond line\r\n");
        app = std::make_unique<TestApp>();
        app->Create(vesperon::LocaleInfo::English(), files);
    }
    void cleanup() { app.reset(); }

    void memoHoldsTheFileLinesReadOnly() {
        QPlainTextEdit* memo = app->readMe->ForTest().textBox;
        QCOMPARE(memo->toPlainText(), QStringLiteral("Vesperon 2.1\n\nRelease notes\nsecond line"));
        // Four blocks: the final line end does not add an empty fifth line.
        QCOMPARE(memo->document()->blockCount(), 4);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->geometry(), QRect(8, 32, 398, 209));
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->frameShape(), QFrame::NoFrame);
        QCOMPARE(app->readMe->ForTest().titleLabel->text(), QStringLiteral("License Agreement"));
        QCOMPARE(app->readMe->size(), QSize(413, 254));
    }

    void carriedReleaseNotesReachTheMemo() {
        // The text the program carries, written out at start-up as the real program does.
        vesperon::ui::EmbeddedFiles carried;
        // A non-empty name shows the carried text was written out before the app is built over it.
        QVERIFY(!carried.Names().readMe.empty());
        // The old app is released before the new one is made, so only one main window and read-me
        // exist at a time.
        app.reset();
        app = std::make_unique<TestApp>();
        app->Create(vesperon::LocaleInfo::English(), carried.Names());
        QPlainTextEdit* memo = app->readMe->ForTest().textBox;
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Vesperon 2.1 - Release Notes\n")));
        QVERIFY(memo->toPlainText().contains(QStringLiteral("UNINSTALLING")));
        // No carriage return survives, so CRLF endings in the carried file are fully turned into
        // line breaks.
        QVERIFY(!memo->toPlainText().contains(QLatin1Char('\r')));
        QVERIFY(memo->document()->blockCount() >= 150);
    }

    void unreadableTextGivesAPlainMessage_data() {
        QTest::addColumn<QString>("name");
        // The three failure kinds are an empty name, a path that does not exist, and a folder. "."
        // stands for the temporary folder, and the test swaps the real path in below.
        QTest::newRow("no file written") << QString();
        QTest::newRow("missing") << QStringLiteral("/nonexistent/ReadMe.txt");
        QTest::newRow("a folder") << QStringLiteral(".");
    }
    void unreadableTextGivesAPlainMessage() {
        QFETCH(QString, name);
        const QString name_ = name == QStringLiteral(".") ? dir.path() : name;
        const QString text = LoadReadMe(name_.toStdString());
        QVERIFY2(text.startsWith(QStringLiteral("The release notes could not be loaded")), qPrintable(text));
        if (!name_.isEmpty()) QVERIFY2(text.contains(name_), qPrintable(text));  // says which file
    }

    void windowShowsTheMessageWhenTheFileIsGone() {
        app.reset();
        app = std::make_unique<TestApp>();
        app->Create();  // its read-me name points nowhere
        QVERIFY(app->readMe->ForTest().textBox->toPlainText().startsWith(
            QStringLiteral("The release notes could not be loaded")));
    }

    void escClosesAsCancelWithoutACue() {
        auto* readMe = app->readMe.get();
        OpenActive(readMe);
        // Neither Return on the window nor Enter in the memo closes it.
        QTest::keyClick(readMe, Qt::Key_Return);
        QTest::keyClick(readMe->ForTest().textBox, Qt::Key_Enter);
        QVERIFY(readMe->isVisible());  // Enter does nothing
        QTest::keyClick(readMe->ForTest().textBox, Qt::Key_Escape);
        QVERIFY(!readMe->isVisible());
        // Esc closes with the cancel result and plays no cue, unlike the exit button below.
        QCOMPARE(readMe->result(), vesperon::ui::kModalCancel);
        QVERIFY(app->sound.played.empty());
    }

    void exitButtonCuesOnPressAndClosesAsCancel() {
        auto* readMe = app->readMe.get();
        OpenActive(readMe);
        QTest::mouseClick(readMe->ForTest().closeButton, Qt::LeftButton);
        QVERIFY(!readMe->isVisible());
        QCOMPARE(readMe->result(), vesperon::ui::kModalCancel);
        // The exit button plays the click cue once, and closes with the same cancel result as Esc.
        QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});
    }

    void hidingResetsTheMainMenu() {
        app->main->show();
        emit app->main->ForTest().menuLabels[2 - 1]->hovered();
        // Hovering the second menu label shows the live spot, which closing the read-me must hide
        // again.
        QVERIFY(app->main->ForTest().liveSpot->isVisible());
        OpenActive(app->readMe.get());
        app->readMe->CloseWindow();
        QVERIFY(!app->main->ForTest().liveSpot->isVisible());
        QCOMPARE(vesperon::ui::TextColour(app->main->ForTest().menuLabels[1]), vesperon::ui::ColorFromBGR(27865));
    }

    void placedBelowAboutAndKeptOnScreen_data() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<int>("aboutTop");
        QTest::addColumn<QPoint>("expected");
        // x is 307 in every row. y is 30 below About's top, then kept on the available screen: top
        // 100 gives 130, top 0 gives 30.
        QTest::newRow("30 below About") << 100 << QPoint(307, 130);
        QTest::newRow("About at the top") << 0 << QPoint(307, 30);
        // bottom() is the last row in the rectangle, so bottom()+1 is the edge. Subtracting the
        // window height of 254 puts the window flush with it.
        QTest::newRow("near the bottom") << screen.bottom() - 100 << QPoint(307, screen.bottom() + 1 - 254);
        // A y of -200 would put the window above the screen, so it is moved down to the screen's
        // top.
        QTest::newRow("above the screen") << -200 << QPoint(307, screen.top());
    }
    void placedBelowAboutAndKeptOnScreen() {
        QFETCH(int, aboutTop);
        QFETCH(QPoint, expected);
        app->about->move(200, aboutTop);
        OpenActive(app->readMe.get());
        QCOMPARE(app->readMe->pos(), expected);
        app->readMe->CloseWindow();
    }

    void titleStripDrags_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("drags");
        QTest::newRow("on the title") << QPoint(8, 4) << true;
        QTest::newRow("last row of the strip") << QPoint(392, 20) << true;
        // (392, 20) still drags and (8, 21) does not, so the strip's drag area ends at y = 20.
        // (393, 4) belongs to the exit button instead.
        QTest::newRow("below the strip") << QPoint(8, 21) << false;
        QTest::newRow("on the exit button") << QPoint(393, 4) << false;
    }
    void titleStripDrags() {
        QFETCH(QPoint, at);
        QFETCH(bool, drags);
        auto* strip = app->readMe.get()->findChild<vesperon::ui::DragStrip*>();
        QVERIFY(strip);
        QCOMPARE(strip->Hit(at), drags);
    }

    void scrolledWhereTheUserLeftIt() {
        vesperon::ui::EmbeddedFileNames files = FakeFileNames();
        QByteArray many;
        // 200 lines, each ending in CRLF, give exactly 200 blocks. That is enough to scroll to 50.
        for (int i = 0; i < 200; ++i) many += "line " + QByteArray::number(i) + "\r\n";
        files.readMe = WriteFile(dir, "Long.txt", many);
        app.reset();
        app = std::make_unique<TestApp>();
        app->Create(vesperon::LocaleInfo::English(), files);
        auto* readMe = app->readMe.get();
        OpenActive(readMe);
        // The position is moved to 50 while the window is open, then closed and reopened, and must
        // come back unchanged.
        readMe->ForTest().textBox->verticalScrollBar()->setValue(50);
        readMe->CloseWindow();
        OpenActive(readMe);
        QCOMPARE(readMe->ForTest().textBox->verticalScrollBar()->value(), 50);
        QCOMPARE(readMe->ForTest().textBox->document()->blockCount(), 200);
    }

private:
    // The folder lives as long as the test object, so files written by init or a test stay
    // readable for the whole test.
    QTemporaryDir dir;
    std::unique_ptr<TestApp> app;
};

QTEST_MAIN(ReadMeTest)
#include "ReadMe_test.moc"
