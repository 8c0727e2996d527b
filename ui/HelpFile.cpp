#include "ui/HelpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vesperon::ui {

std::string FindHelpFile() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {dir + QStringLiteral("/Vesperon2.html"),
                                  dir + QStringLiteral("/../share/vesperon/Vesperon2.html")};
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate).toStdString();
    }
    return {};
}

}  // namespace vesperon::ui
