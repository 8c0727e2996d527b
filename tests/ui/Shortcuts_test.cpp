/*
 * Tests the shortcuts dialog by ticking its boxes, pressing its create link inside a temporary
 * test root, and then reading back the launcher files left on disk. The helpers read each file as
 * a launcher would: Keys splits it into key=value pairs, ParseExec turns the Exec value back into
 * arguments, Mode reads the permission bits, and LaunchersWritten lists every .desktop file under
 * the root. Before each test, init removes earlier launchers, recreates the desktop and documents
 * folders, writes user-dirs.dirs and sets XDG_DATA_DIRS, then builds a fresh TestApp. After each
 * test, cleanup destroys it.
 */
#include <QtTest>

#include <QCheckBox>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>

#include <sys/stat.h>

#include "engine/DesktopEntry.h"
#include "ui/TestContext.h"
#include "ui/widgets/FramelessDialog.h"

using vesperon::testing::TestApp;
using vesperon::ui::ShortcutsDialog;

namespace {

// Every folder and launcher search in these tests lies under this root, which the test runner
// supplies through the environment.
QString Root() { return qEnvironmentVariable("VESPERON_TEST_ROOT"); }
QString Home() { return qEnvironmentVariable("HOME"); }

// The Exec= value back to its arguments, as a launcher reads it: the string escapes first, then
// the quoting rules, then %% as a literal percent sign.
QStringList ParseExec(const QString& value) {
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end fails the i + 1 check and is kept by the else branch.
        // Example: a\sb becomes "a b".
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            // The ++i consumes the escaped character, so the loop's own increment moves past it.
            const QChar next = value[++i];
            if (next == QLatin1Char('s'))
                text += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                text += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                text += QLatin1Char('\t');
            else if (next == QLatin1Char('r'))
                text += QLatin1Char('\r');
            else
                text += next;
        } else {
            text += value[i];
        }
    }
    QStringList args;
    QString current;
    bool quoted = false;
    // any marks that an argument has begun. An empty pair of quotes therefore still yields an
    // empty argument, while a run of spaces yields none.
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size() && QStringLiteral("\"`$\\").contains(text[i + 1])) {
                current += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ')) {
            // A space outside quotes ends the argument. Further spaces add nothing because any is
            // already false.
            if (any) args << current;
            current.clear();
            any = false;
        } else if (c == QLatin1Char('"')) {
            // A quote continues the current argument rather than starting a new one, so a"b c"
            // yields the single argument "ab c".
            quoted = any = true;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args << current;
    // %% is turned back into % only after splitting, so it never interacts with quoting.
    for (QString& arg : args) arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

// Lines with no = (such as the [Desktop Entry] header) or starting with = are skipped. For a
// repeated key, QMap::insert keeps the later value.
QMap<QString, QString> Keys(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// Every launcher file anywhere under the test's root (the icon copy is not one).
QStringList LaunchersWritten() {
    QStringList found;
    // QDir::Hidden also matches dot-named entries, and Subdirectories searches the whole tree, so
    // a launcher written anywhere under the root is found.
    QDirIterator it(Root(), {QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    // Sorted so it can be compared with the sorted expected lists regardless of directory order.
    found.sort();
    return found;
}

// Keeps the setuid, setgid and sticky bits as well as rwx. A file that cannot be stat'ed gives 0,
// which never equals 0755.
mode_t Mode(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    ShortcutsDialog* dialog = nullptr;
    QString desktop, documents, menu;

    // The desktop entry is fixed to $HOME/Desk top, with a space, while the documents value is
    // written verbatim. The tests pass an absolute path outside the home folder. Truncate replaces
    // the file left by the previous test.
    void WriteUserDirs(const QString& documentsValue) {
        QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Desk top\"\nXDG_DOCUMENTS_DIR=\"" +
                   documentsValue.toUtf8() + "\"\n");
    }

    // ticks are in the order desktop, menu, favorites, documents. The click on createLink is what
    // writes the launchers.
    void Create(const std::array<bool, 4>& ticks) {
        dialog->show();  // shows work out which locations exist
        std::array<QCheckBox*, 4> boxes{dialog->ForTest().desktopBox, dialog->ForTest().menuBox,
                                        dialog->ForTest().favoritesBox, dialog->ForTest().documentsBox};
        for (int i = 0; i < 4; ++i) boxes[i]->setChecked(ticks[i]);
        QTest::mouseClick(dialog->ForTest().createLink, Qt::LeftButton);
    }

private slots:
    void init() {
        // Removes launchers left by the previous test, so LaunchersWritten reports only what this
        // test causes.
        for (const QString& file : LaunchersWritten()) QFile::remove(file);
        desktop = Home() + QStringLiteral("/Desk top");
        documents = Root() + QStringLiteral("/elsewhere/Docs");
        menu = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QDir().mkpath(desktop);
        QDir().mkpath(documents);
        WriteUserDirs(documents);
        // Set before TestApp is built, so the dialog sees this value rather than the runner's own
        // list.
        qputenv("XDG_DATA_DIRS", (Root() + QStringLiteral("/no-shared-data")).toUtf8());
        app = std::make_unique<TestApp>();
        app->Create();
        dialog = app->shortcuts.get();
    }
    void cleanup() { app.reset(); }

    void everyCombinationWritesExactlyItsFiles() {
        const QString desktopFile = desktop + QStringLiteral("/Vesperon.desktop");
        const QString menuFile = menu + QStringLiteral("/Vesperon  2.1.desktop");
        const QString documentsFile = documents + QStringLiteral("/Vesperon 2.1.desktop");
        QStringList all;
        // The four bits of combo select the boxes: bit 0 desktop, bit 1 menu, bit 2 favorites, bit
        // 3 documents. For example, combo 9 ticks desktop and documents. Combo 0 ticks none and
        // must write nothing.
        for (int combo = 0; combo < 16; ++combo) {
            // Cleared on each pass so every combination's files are checked on their own.
            for (const QString& file : LaunchersWritten()) QFile::remove(file);
            const std::array<bool, 4> ticks{bool(combo & 1), bool(combo & 2), bool(combo & 4), bool(combo & 8)};
            Create(ticks);
            QVERIFY2(!dialog->isVisible(), "create closes the dialog");
            QStringList expected;
            if (ticks[0]) expected << desktopFile;
            if (ticks[1]) expected << menuFile;
            if (ticks[3]) expected << documentsFile;  // Favorites (ticks[2]) has no folder here
            expected.sort();
            // An exact match also proves that nothing appeared elsewhere under the root, such as a
            // Favorites launcher.
            QCOMPARE(LaunchersWritten(), expected);
            for (const QString& file : expected) {
                QCOMPARE(Mode(file), mode_t(0755));
                const auto keys = Keys(file);
                // Exec is parsed rather than compared as text, so any quoting that round-trips to
                // the single path given in TestApp::Create passes.
                QCOMPARE(ParseExec(keys.value(QStringLiteral("Exec"))),
                         QStringList{QStringLiteral("/opt/vesperon/bin/vesperon")});
                QCOMPARE(keys.value(QStringLiteral("Path")), QStringLiteral("/"));
                QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
                // An icon that outlives the program's temporary files.
                const QString icon = keys.value(QStringLiteral("Icon"));
                QVERIFY(icon.startsWith(QLatin1Char('/')));
                QVERIFY(QFile::exists(icon));
                QVERIFY(!icon.startsWith(qEnvironmentVariable("TMPDIR")));
            }
            // Combo 15 ticks every box, so its list holds all three launchers for the validator
            // below.
            if (combo == 15) all = expected;
        }
        // The system's own checker accepts every file.
        QProcess validate;
        // The checker must be on PATH. Any output at all, including warnings, fails the test.
        validate.start(QStringLiteral("desktop-file-validate"), all);
        QVERIFY(validate.waitForFinished(30'000));
        const QString report = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        QVERIFY2(validate.exitCode() == 0 && report.trimmed().isEmpty(), qPrintable(report));
    }

    // An existing file with other content and owner-only mode must be overwritten and set to 0755.
    // A second run must still leave exactly one file.
    void runningTwiceReplaces() {
        const QString file = desktop + QStringLiteral("/Vesperon.desktop");
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content\n");
        }
        // Owner-only mode, so the 0755 check below shows the mode is set afresh rather than kept
        // from the old file.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        Create({true, false, false, false});
        Create({true, false, false, false});
        QFile now(file);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QVERIFY(now.readAll().startsWith("[Desktop Entry]\n"));
        QCOMPARE(Mode(file), mode_t(0755));
        QCOMPARE(LaunchersWritten(), QStringList{file});
    }

    void anOddProgramPathStartsExactlyThatProgram() {
        // The path holds a space, an apostrophe, double quotes, $, %, a backtick, a backslash, ;
        // and &. Each needs escaping or quoting in Exec, and the round trip must still give back
        // exactly this path.
        const QString odd = Root() + QStringLiteral("/dir with blank/it's \"odd\" $HOME %f `x` \\z;&/vesperon");
        // Changed after Create, so the dialog writes with this path.
        app->ctx->executablePath = odd.toStdString();
        Create({true, true, false, true});
        const QStringList files = LaunchersWritten();
        // Three files: desktop, menu and documents. Favorites is not ticked.
        QCOMPARE(files.size(), 3);
        for (const QString& file : files) {
            QCOMPARE(ParseExec(Keys(file).value(QStringLiteral("Exec"))), QStringList{odd});
        }
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), files);
        QVERIFY(validate.waitForFinished(30'000));
        const QString report = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        QVERIFY2(validate.exitCode() == 0 && report.trimmed().isEmpty(), qPrintable(report));
    }

    // Qt gives an empty path for a program whose path is not UTF-8; either way no launcher can name it.
    void aProgramPathNoLauncherCanHoldIsRefused_data() {
        QTest::addColumn<QByteArray>("path");
        // The literal is split so that e is not read as another hex digit of the escape before it.
        QTest::newRow("not UTF-8") << QByteArray(
            "/opt/Gr\xFC\xDF"
            "e/vesperon");
        QTest::newRow("empty") << QByteArray();
    }
    void aProgramPathNoLauncherCanHoldIsRefused() {
        QFETCH(QByteArray, path);
        app->ctx->executablePath = path.toStdString();
        // The problem text must be non-empty. The dialog's message is expected to repeat it once
        // per ticked location.
        const QString problem = QString::fromStdString(vesperon::ExecPathProblem(path.toStdString()));
        QVERIFY(!problem.isEmpty());
        QString message;
        // The box runs modally during the click, so it is read and accepted from a timer queued
        // beforehand that fires inside the box's own event loop. QTRY_VERIFY waits until the box
        // is active.
        QTimer::singleShot(0, dialog, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            message = box->text();
            box->accept();
        });
        Create({true, true, false, true});
        // Three for desktop, menu and documents. Favorites is unticked.
        QCOMPARE(message.count(problem), 3);
        QVERIFY2(message.contains(desktop + QStringLiteral("/Vesperon.desktop: ") + problem), qPrintable(message));
        // A refused path keeps the dialog open and writes no file at all, so CloseWindow is needed
        // below.
        QVERIFY(dialog->isVisible());
        QCOMPARE(LaunchersWritten(), QStringList{});
        dialog->CloseWindow();
    }

    // The folder is removed before show, because show decides which locations exist.
    void aMissingFolderGivesNoFileAndADisabledBox() {
        QDir(documents).removeRecursively();
        dialog->show();
        QVERIFY(!dialog->ForTest().documentsBox->isEnabled());
        QCOMPARE(dialog->ForTest().documentsBox->toolTip(), QStringLiteral("No documents folder on this system"));
        QVERIFY(!dialog->ForTest().favoritesBox->isEnabled());
        QCOMPARE(dialog->ForTest().favoritesBox->toolTip(), QStringLiteral("No Favorites folder on this system"));
        QVERIFY(dialog->ForTest().desktopBox->isEnabled());
        QVERIFY(dialog->ForTest().menuBox->isEnabled());
        // Only the two disabled boxes are ticked. Create still closes the dialog, yet nothing is
        // written.
        Create({false, false, true, true});
        QVERIFY(!dialog->isVisible());
        QCOMPARE(LaunchersWritten(), QStringList{});
        // No stray file relative to the root or the working folder either.
        QVERIFY(!QFile::exists(QStringLiteral("/Vesperon 2.1.desktop")));
        QVERIFY(!QFile::exists(QStringLiteral("Vesperon 2.1.desktop")));
    }

    void aFileThatCannotBeWrittenIsReportedAndTheDialogStays() {
        // With a folder already at the launcher's path, writing that file fails.
        QDir().mkpath(desktop + QStringLiteral("/Vesperon.desktop"));  // a folder in the launcher's place
        QString message;
        QTimer::singleShot(0, dialog, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            message = box->text();
            box->accept();
        });
        Create({true, false, false, true});
        QVERIFY2(message.contains(desktop + QStringLiteral("/Vesperon.desktop")), qPrintable(message));
        QVERIFY(dialog->isVisible());
        // The other location was still served.
        QCOMPARE(LaunchersWritten(), QStringList{documents + QStringLiteral("/Vesperon 2.1.desktop")});
        dialog->CloseWindow();
    }

    // Escape and Return leave the dialog open, and only the cancel link closes it, with
    // kModalCancel. The ticks survive hiding and showing, and nothing is written.
    void keysDoNothingAndTicksLastTheRun() {
        dialog->show();
        dialog->ForTest().menuBox->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->ForTest().cancelLink, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), vesperon::ui::kModalCancel);
        // Exactly one click cue, so the two key presses played none.
        QCOMPARE(app->sound.played, std::vector<std::string>{"/cues/click.wav"});  // on the press
        dialog->show();
        QVERIFY(dialog->ForTest().menuBox->isChecked());
        QCOMPARE(LaunchersWritten(), QStringList{});
        dialog->CloseWindow();
    }
};

QTEST_MAIN(ShortcutsTest)
#include "Shortcuts_test.moc"
