// The carried files written to a private temporary folder and removed again.

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "ui/EmbeddedFiles.h"

using vesperon::ui::EmbeddedFileNames;
using vesperon::ui::EmbeddedFiles;

namespace {

struct Expected {
    const char* resource;
    std::string EmbeddedFileNames::*name;
    const char* extension;
};
const Expected kExpected[] = {
    {":/sounds/open.wav", &EmbeddedFileNames::openCue, ".wav"},
    {":/sounds/taskstart.wav", &EmbeddedFileNames::taskStartCue, ".WAV"},
    {":/sounds/click.wav", &EmbeddedFileNames::clickCue, ".wav"},
    {":/text/ReadMe.txt", &EmbeddedFileNames::readMe, ".TXT"},
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets TMPDIR for the life of the object.
class TmpDir {
public:
    explicit TmpDir(const QString& dir) : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir.toLocal8Bit()); }
    ~TmpDir() { qputenv("TMPDIR", old_); }

private:
    QByteArray old_;
};

}  // namespace

class EmbeddedFilesTest : public QObject {
    Q_OBJECT
private slots:
    void filesAreWrittenPrivatelyAndRemoved() {
        const QString tmp = qEnvironmentVariable("TMPDIR");
        QVERIFY(!tmp.isEmpty());
        std::string folder;
        EmbeddedFileNames names;
        {
            const EmbeddedFiles files;
            folder = files.Folder();
            names = files.Names();
            QVERIFY(!folder.empty());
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
                QCOMPARE(Mode(path), 0600);
                QCOMPARE(ReadAll(qpath), ReadAll(QLatin1String(item.resource)));
            }
        }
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
        if (kind == QLatin1String("file")) {
            QFile file(dir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("readonly")) {
            if (::geteuid() == 0) QSKIP("permission bits do not stop root");
            QVERIFY(QDir().mkdir(dir));
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        {
            const TmpDir tmp(dir);
            const EmbeddedFiles files;
            QVERIFY(files.Folder().empty());
            QVERIFY(files.Names().openCue.empty());
            QVERIFY(files.Names().taskStartCue.empty());
            QVERIFY(files.Names().clickCue.empty());
            QVERIFY(files.Names().readMe.empty());
        }
        if (kind == QLatin1String("readonly")) QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                           QFileDevice::ExeOwner);
    }
};

QTEST_MAIN(EmbeddedFilesTest)
#include "EmbeddedFiles_test.moc"
