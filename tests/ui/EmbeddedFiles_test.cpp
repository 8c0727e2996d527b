// The carried files written to a private temporary folder and removed again.

#include <cstdlib>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QtTest>

#include "ui/EmbeddedFiles.h"

using vesperon::ui::EmbeddedFileNames;
using vesperon::ui::EmbeddedFiles;

namespace {

// One row per carried file: its resource path, a pointer to the EmbeddedFileNames field that
// receives its written path, and the extension that path must end in.
struct Expected {
    const char* resource;
    std::string EmbeddedFileNames::*name;
    const char* extension;
};
// The extensions differ in case, as in .WAV and .TXT, and the check that uses them is
// case-sensitive.
const Expected kExpected[] = {
    {":/sounds/open.wav", &EmbeddedFileNames::openCue, ".wav"},
    {":/sounds/taskstart.wav", &EmbeddedFileNames::taskStartCue, ".WAV"},
    {":/sounds/click.wav", &EmbeddedFileNames::clickCue, ".wav"},
    {":/text/ReadMe.txt", &EmbeddedFileNames::readMe, ".TXT"},
};

// Gives an empty array when the file cannot be opened, so two unreadable paths compare equal.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat does not follow a link, so a link reports its own mode. Masking with 07777 keeps the
// permission bits together with the setuid, setgid and sticky bits. The -1 returned on failure
// never equals 0700 or 0600.
int Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Root passes permission bits, so a case about them runs again, as root, in a copy of this program
// started as nobody (setpriv, util-linux) in a folder of its own that nobody can reach. The folder's
// parents inside the test's own root are made searchable for that; anything else out of reach fails.
void RunAsNobody(const QString& testCase) {
    const QByteArray tmp = qgetenv("TMPDIR");
    QByteArray pattern = (tmp.isEmpty() ? QByteArray("/tmp") : tmp) + "/as-nobody.XXXXXX";
    // mkdtemp rewrites the XXXXXX in the pattern in place, so the pattern then holds the new
    // folder's path.
    QVERIFY2(::mkdtemp(pattern.data()), "mkdtemp");
    const QString folder = QString::fromLocal8Bit(pattern);
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct group* nogroup = ::getgrnam("nogroup");
    // setpriv below names this user and group, so the case fails here when either is absent.
    QVERIFY2(nobody && nogroup, "no user nobody or group nogroup on this system");
    const QString root = qEnvironmentVariable("VESPERON_TEST_ROOT");
    // Walks up from the folder's parent until cdUp fails at the root. Any parent that others
    // cannot search must lie inside VESPERON_TEST_ROOT, and it gets S_IXOTH added; that bit is not
    // taken away again afterwards.
    for (QDir dir(folder); dir.cdUp();) {
        const QString path = dir.absolutePath();
        struct stat st {};
        QVERIFY2(::stat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
        if (st.st_mode & S_IXOTH) continue;
        QVERIFY2(!root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/'))),
                 qPrintable(path + QStringLiteral(" cannot be searched by nobody")));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), st.st_mode | S_IXOTH) == 0);
    }
    const QString program = folder + QStringLiteral("/EmbeddedFiles_test");
    // The child runs a copy of this executable inside the folder, readable and runnable by others,
    // so nobody can start it.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::setPermissions(
        program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    for (const QString& sub : {QStringLiteral("tmp"), QStringLiteral("runtime")}) QVERIFY(QDir(folder).mkdir(sub));
    // The folder and its two subfolders go to nobody:nogroup with mode 0700, and they become the
    // child's HOME, TMPDIR and XDG_RUNTIME_DIR.
    const QString paths[] = {folder, folder + QStringLiteral("/tmp"), folder + QStringLiteral("/runtime")};
    for (const QString& path : paths) {
        QVERIFY(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nogroup->gr_gid) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0700) == 0);
    }

    // The environment starts empty, and only PATH and the sanitizer options are passed on from
    // this process.
    QProcessEnvironment env;
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name)) env.insert(QLatin1String(name), qEnvironmentVariable(name));
    }
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
    // The offscreen platform lets the child run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv sets the real and effective user and group and clears the supplementary groups. The
    // last argument, written as function:tag, runs just that one row.
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), program, testCase});
    const bool finished = child.waitForFinished(60'000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // The folder is removed before the checks, so a failing check does not leave it behind.
    QDir(folder).removeRecursively();
    QVERIFY2(finished, qPrintable(QStringLiteral("setpriv did not run or finish: ") + child.errorString() + output));
    // Its PASS line, not just its exit code: a skip there would pass unseen too.
    const QString passed = QStringLiteral("PASS   : EmbeddedFilesTest::") +
                           QString(testCase).replace(QLatin1Char(':'), QLatin1Char('(')) + QLatin1Char(')');
    // QtTest prints a data row as function(tag). For example,
    // "unwritableTemporaryFolderGivesEmptyNames:read-only folder" is looked for as "PASS   :
    // EmbeddedFilesTest::unwritableTemporaryFolderGivesEmptyNames(read-only folder)".
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(passed),
             qPrintable(QStringLiteral("as nobody:\n") + output));
}

// Sets TMPDIR for the life of the object.
class TmpDir {
public:
    explicit TmpDir(const QString& dir) : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir.toLocal8Bit()); }
    ~TmpDir() { qputenv("TMPDIR", old_); }

private:
    // The TMPDIR value seen at construction, put back by the destructor.
    QByteArray old_;
};

}  // namespace

class EmbeddedFilesTest : public QObject {
    Q_OBJECT
private slots:
    void filesAreWrittenPrivatelyAndRemoved() {
        const QString tmp = qEnvironmentVariable("TMPDIR");
        // The case relies on the runner setting TMPDIR, since the folder's parent is compared with
        // it.
        QVERIFY(!tmp.isEmpty());
        std::string folder;
        EmbeddedFileNames names;
        {
            const EmbeddedFiles files;
            folder = files.Folder();
            names = files.Names();
            QVERIFY(!folder.empty());
            // absolutePath of the folder is its parent, which must be TMPDIR itself.
            QCOMPARE(QFileInfo(QString::fromStdString(folder)).absolutePath(), QFileInfo(tmp).absoluteFilePath());
            QCOMPARE(Mode(folder), 0700);

            for (const Expected& item : kExpected) {
                const std::string& path = names.*item.name;
                if (!QFile::exists(QLatin1String(item.resource))) {
                    // The read-me is carried only once its text exists.
                    QVERIFY2(path.empty(), item.resource);
                    continue;
                }
                QVERIFY2(!path.empty(), item.resource);
                const QString qpath = QString::fromStdString(path);
                QCOMPARE(QFileInfo(qpath).absolutePath(), QString::fromStdString(folder));
                QVERIFY2(qpath.endsWith(QLatin1String(item.extension), Qt::CaseSensitive), qPrintable(qpath));
                // Each file is owner-only at 0600, inside a folder that is owner-only at 0700.
                QCOMPARE(Mode(path), 0600);
                QCOMPARE(ReadAll(qpath), ReadAll(QLatin1String(item.resource)));
            }
        }
        // Names were copied out, so every path that was written can still be checked for removal.
        for (const Expected& item : kExpected) {
            const std::string& path = names.*item.name;
            if (!path.empty()) QVERIFY2(!QFile::exists(QString::fromStdString(path)), path.c_str());
        }
        QVERIFY(!QFileInfo::exists(QString::fromStdString(folder)));
    }

    void everyRunGetsItsOwnFolder() {
        const EmbeddedFiles first;
        const EmbeddedFiles second;
        QVERIFY(!first.Folder().empty());
        QVERIFY(first.Folder() != second.Folder());
        // Even the same file gets a different path in each object, not only a different folder.
        QVERIFY(first.Names().clickCue != second.Names().clickCue);
    }

    void unwritableTemporaryFolderGivesEmptyNames_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        QTest::newRow("a file in its place") << QStringLiteral("file");
        QTest::newRow("read-only folder") << QStringLiteral("readonly");
    }

    void unwritableTemporaryFolderGivesEmptyNames() {
        QFETCH(QString, kind);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QString dir = scratch.filePath(QStringLiteral("tmp"));
        // In the "file" row a plain file stands where the folder should be. In the "missing" row
        // nothing is created at that path at all.
        if (kind == QLatin1String("file")) {
            QFile file(dir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("readonly")) {
            // Root passes permission bits, so this row is rerun as nobody and its result is taken
            // from there. The string must match this row's tag exactly.
            if (::geteuid() == 0) {
                RunAsNobody(QStringLiteral("unwritableTemporaryFolderGivesEmptyNames:read-only folder"));
                return;
            }
            QVERIFY(QDir().mkdir(dir));
            // The folder is left readable and searchable but not writable, even by its owner.
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        {
            // TMPDIR points at the unusable path only while the object is built and checked.
            const TmpDir tmp(dir);
            const EmbeddedFiles files;
            QVERIFY(files.Folder().empty());
            QVERIFY(files.Names().openCue.empty());
            QVERIFY(files.Names().taskStartCue.empty());
            QVERIFY(files.Names().clickCue.empty());
            QVERIFY(files.Names().readMe.empty());
        }
        // Owner write is given back so that QTemporaryDir can remove the folder along with the
        // scratch folder.
        if (kind == QLatin1String("readonly"))
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_MAIN(EmbeddedFilesTest)
#include "EmbeddedFiles_test.moc"
