// The help page in the user's language: the first language with a page, else the English one, in
// the build tree (beside the program) or installed (share/vesperon).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/HelpFile.h"

namespace {

struct Case {
    const char* what;
    std::vector<const char*> pages;  // relative to the temporary folder; "bin" is the program's folder
    std::vector<std::string> languages;
    const char* expected;  // relative; empty: no page at all
};

class HelpFileTest : public QObject {
    Q_OBJECT

private slots:
    void picksByLanguage() {
        // Each case gets a fresh temporary root, so pages made for one case can never answer
        // another. In the installed cases bin stays empty, so only a lookup from bin's parent into
        // share/vesperon can find the page.
        const char* const english = "bin/Vesperon2.html";
        const char* const installed = "share/vesperon/Vesperon2.html";
        const Case cases[] = {
            {"no language: English", {english, "bin/help/de/Vesperon2.html"}, {}, english},
            {"German", {english, "bin/help/de/Vesperon2.html"}, {"de_DE", "de"}, "bin/help/de/Vesperon2.html"},
            {"region first",
             {english, "bin/help/pt/Vesperon2.html", "bin/help/pt_BR/Vesperon2.html"},
             {"pt_BR", "pt"},
             "bin/help/pt_BR/Vesperon2.html"},
            {"the language when the region has none",
             {english, "bin/help/pt/Vesperon2.html"},
             {"pt_PT", "pt"},
             "bin/help/pt/Vesperon2.html"},
            {"the next language of the list",
             {english, "bin/help/ru/Vesperon2.html"},
             {"uk", "ru"},
             "bin/help/ru/Vesperon2.html"},
            {"no page in the language: English", {english}, {"ko_KR", "ko"}, english},
            {"English asked for first", {english, "bin/help/de/Vesperon2.html"}, {"en_GB", "en", "de"}, english},
            {"installed",
             {installed, "share/vesperon/help/ja/Vesperon2.html"},
             {"ja_JP", "ja"},
             "share/vesperon/help/ja/Vesperon2.html"},
            {"installed English", {installed}, {"ja_JP", "ja"}, installed},
            {"no page at all", {}, {"de"}, ""},
        };
        for (const Case& c : cases) {
            QTemporaryDir root;
            QVERIFY(root.isValid());
            // bin is made even when a case has no pages, because FindHelpFile is always given its
            // path.
            QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
            for (const char* page : c.pages) {
                const QString path = root.filePath(QString::fromLatin1(page));
                // Parent folders such as bin/help/pt_BR must exist first. Opening the file for
                // writing is enough to create it, and its content is never read.
                QVERIFY(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            const QString found =
                QString::fromStdString(vesperon::ui::FindHelpFile(root.filePath(QStringLiteral("bin")), c.languages));
            // The path that was found must equal this cleaned form. An empty expected string
            // becomes an empty QString, which is the result when there is no page at all.
            const QString expected =
                *c.expected ? QDir::cleanPath(root.filePath(QString::fromLatin1(c.expected))) : QString();
            // The failure message names the case and the path that was actually returned.
            QVERIFY2(found == expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), found)));
        }
    }
};

}  // namespace

QTEST_MAIN(HelpFileTest)
#include "HelpFile_test.moc"
