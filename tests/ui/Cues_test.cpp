// Which action of the main window plays which cue, and that nothing plays with sounds off.

#include <functional>

#include <QtTest>

#include "ui/EventLoop.h"
#include "ui/TestContext.h"

using vesperon::testing::FakeFileNames;
using vesperon::testing::RunEventLoop;
using vesperon::testing::TestApp;
using vesperon::ui::EmbeddedFileNames;
using vesperon::ui::MainWindow;

namespace {

// Answers the next modal window with cancel as soon as it shows, and remembers its name and how
// many cues had been played by then (the cue comes first, the window after it).
class ModalCloser : public QObject {
public:
    ModalCloser(QObject* parent, const vesperon::testing::RecordingPlayer& player) : QObject(parent) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this, &player] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            closed = dialog->objectName();
            playedBeforeShown = int(player.played.size());
            if (closed.isEmpty()) closed = QString::fromLatin1(dialog->metaObject()->className());
            timer_.stop();
            dialog->done(QDialog::Rejected);
        });
    }
    void Arm() {
        closed.clear();
        playedBeforeShown = -1;
        timer_.start();
    }
    void Disarm() { timer_.stop(); }
    QString closed;
    int playedBeforeShown = -1;

private:
    QTimer timer_;
};

// A press that ends away from the control: the press's cue plays, the click does not happen.
void PressAndSlideOff(QWidget* control) {
    QTest::mousePress(control, Qt::LeftButton);
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(-20, -20));
}

struct Row {
    const char* name;
    std::function<void(MainWindow&)> act;
    std::string EmbeddedFileNames::*cue;  // nullptr: no cue
    const char* modal;                    // the window the action opens modally, "" for none
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"Schedule image click", [](MainWindow& m) { QTest::mouseClick(m.ForTest().menuPlates[0], Qt::LeftButton); },
         &EmbeddedFileNames::openCue, "frmSched"},
        {"Schedule label click", [](MainWindow& m) { QTest::mouseClick(m.ForTest().menuLabels[0], Qt::LeftButton); },
         &EmbeddedFileNames::openCue, "frmSched"},
        {"Alt+S", [](MainWindow& m) { QTest::keyClick(&m, Qt::Key_S, Qt::AltModifier); }, &EmbeddedFileNames::openCue,
         "frmSched"},
        {"Options image click", [](MainWindow& m) { QTest::mouseClick(m.ForTest().menuPlates[1], Qt::LeftButton); },
         &EmbeddedFileNames::openCue, "frmOptions"},
        {"Alt+N", [](MainWindow& m) { QTest::keyClick(&m, Qt::Key_N, Qt::AltModifier); }, &EmbeddedFileNames::openCue,
         "frmOptions"},
        {"About image click", [](MainWindow& m) { QTest::mouseClick(m.ForTest().menuPlates[2], Qt::LeftButton); },
         &EmbeddedFileNames::openCue, "frmAbout"},
        {"About label click", [](MainWindow& m) { QTest::mouseClick(m.ForTest().menuLabels[2], Qt::LeftButton); },
         &EmbeddedFileNames::openCue, "frmAbout"},
        {"Alt+A", [](MainWindow& m) { QTest::keyClick(&m, Qt::Key_A, Qt::AltModifier); }, &EmbeddedFileNames::openCue,
         "frmAbout"},
        // Close ends the program, as the running program's event loop sees.
        {"Close click",
         [](MainWindow& m) {
             QCOMPARE(RunEventLoop([&m] { QTest::mouseClick(m.ForTest().menuPlates[3], Qt::LeftButton); }), 0);
         },
         &EmbeddedFileNames::clickCue, ""},
        {"exit button pressed", [](MainWindow& m) { PressAndSlideOff(m.ForTest().exitButton); },
         &EmbeddedFileNames::clickCue, ""},
        {"minimise button pressed", [](MainWindow& m) { PressAndSlideOff(m.ForTest().minimiseButton); },
         &EmbeddedFileNames::clickCue, ""},
        {"help image pressed", [](MainWindow& m) { PressAndSlideOff(m.ForTest().helpButton); },
         &EmbeddedFileNames::clickCue, ""},
        // F1 opens the help (here: the message that the page is missing) without a cue.
        {"F1", [](MainWindow& m) { QTest::keyClick(&m, Qt::Key_F1); }, nullptr, "QMessageBox"},
        {"F1 with Ctrl", [](MainWindow& m) { QTest::keyClick(&m, Qt::Key_F1, Qt::ControlModifier); }, nullptr,
         "QMessageBox"},
        {"pointer over the menu", [](MainWindow& m) { QTest::mouseMove(m.ForTest().menuPlates[1]); }, nullptr, ""},
    };
    return rows;
}

}  // namespace

class CuesTest : public QObject {
    Q_OBJECT
private:
    // Shows the main window, active, with the splash sequence stopped so it stays up.
    static void ShowMain(TestApp& app) {
        app.main->findChild<QTimer*>(QStringLiteral("tmrSplash"))->stop();
        app.main->show();
        app.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.main.get()));
    }

    static void AddRows() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(Rows().size()); ++i) QTest::newRow(Rows()[i].name) << i;
    }

private slots:
    void actionPlaysItsCue_data() { AddRows(); }

    void actionPlaysItsCue() {
        QFETCH(int, row);
        const Row& r = Rows()[row];
        TestApp app;
        app.Create();
        ShowMain(app);
        ModalCloser closer(app.main.get(), app.sound);
        closer.Arm();

        r.act(*app.main);

        closer.Disarm();
        QCOMPARE(closer.closed, QString::fromLatin1(r.modal));
        const EmbeddedFileNames files = FakeFileNames();
        std::vector<std::string> expected;
        if (r.cue) expected.push_back(files.*r.cue);
        QCOMPARE(app.sound.played, expected);
        if (*r.modal) QCOMPARE(closer.playedBeforeShown, int(expected.size()));
    }

    void nothingPlaysWithSoundsOff_data() { AddRows(); }

    void nothingPlaysWithSoundsOff() {
        QFETCH(int, row);
        const Row& r = Rows()[row];
        TestApp app;
        app.Create();
        app.ctx->options.sounds = false;
        ShowMain(app);
        ModalCloser closer(app.main.get(), app.sound);
        closer.Arm();

        r.act(*app.main);

        closer.Disarm();
        // The action itself still happens, silently.
        QCOMPARE(closer.closed, QString::fromLatin1(r.modal));
        QVERIFY(app.sound.played.empty());
    }

    void soundsAreOnAtFirstStart() {
        TestApp app;  // nothing stored
        app.Create();
        QVERIFY(app.ctx->options.sounds);
    }

    void emptyCueNameIsHandedOnUnchanged() {
        // A cue whose file could not be written has an empty name; it goes to the player as it is
        // (the real player plays nothing for it).
        TestApp app;
        EmbeddedFileNames files = FakeFileNames();
        files.clickCue.clear();
        app.Create(vesperon::LocaleInfo::English(), files);
        ShowMain(app);
        PressAndSlideOff(app.main->ForTest().exitButton);
        QCOMPARE(app.sound.played, std::vector<std::string>{std::string()});
    }
};

QTEST_MAIN(CuesTest)
#include "Cues_test.moc"
