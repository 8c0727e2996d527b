/*
 * Finds the help page on disk and returns its cleaned path. Each of the user's languages is tried
 * in turn, looking for a translated page in two folders, until an English entry is reached; after
 * that the untranslated page is tried.
 */
#include "ui/HelpFile.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "engine/MessageLanguages.h"

namespace vesperon::ui {

std::string FindHelpFile(const QString& programFolder, const std::vector<std::string>& languages) {
    // Beside the program in the build tree, in the data folder once installed.
    const QString folders[] = {programFolder, programFolder + QStringLiteral("/../share/vesperon")};
    // The first folder that holds the page wins, so a build-tree copy beats an installed one.
    const auto find = [&](const QString& page) -> std::string {
        for (const QString& folder : folders) {
            if (QFileInfo::exists(folder + page)) return QDir::cleanPath(folder + page).toStdString();
        }
        return {};
    };
    for (const std::string& language : languages) {
        // Languages after the first English entry are never tried: for {"de", "en_GB", "fr"}, only
        // "de" is looked for before the English page.
        if (language == "en" || language.rfind("en_", 0) == 0) break;  // the English page is the original
        const std::string page = find(QStringLiteral("/help/%1/Vesperon2.html").arg(QString::fromStdString(language)));
        if (!page.empty()) return page;
    }
    // Empty when neither folder holds the page.
    return find(QStringLiteral("/Vesperon2.html"));
}

std::string FindHelpFile() {
    return FindHelpFile(QCoreApplication::applicationDirPath(),
                        MessageLanguages([](const char* name) { return std::getenv(name); }));
}

}  // namespace vesperon::ui
