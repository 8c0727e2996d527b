/*
 * Builds the text of a .desktop launcher from a LauncherSpec. DesktopEntryText writes the fixed
 * header, then one line per key, leaving out the optional keys whose fields are empty. Plain
 * string values go through EscapeDesktopValue. The program path goes through QuoteExecArgument,
 * which quotes it and then also runs it through EscapeDesktopValue. ExecPathProblem checks a path
 * before it is put into Exec=.
 */
#include "engine/DesktopEntry.h"

#include "engine/Translate.h"
#include "engine/Utf.h"

namespace vesperon {

// For example, /a b/$x% becomes "/a b/\$x%%" inside the quotes, and the final escape turns that
// backslash into two.
std::string QuoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += '\\';
            quoted += c;
            break;
        case '\\': quoted += "\\\\"; break;
        case '%': quoted += "%%"; break;
        default: quoted += c;
        }
    }
    quoted += '"';
    // The value as a whole is a string: its backslashes are escaped once more.
    return EscapeDesktopValue(quoted);
}

// The UTF-8 test comes first, so an empty path gets the encoding message rather than the
// absolute-path one.
std::string ExecPathProblem(std::string_view path) {
    // An empty path is what Qt reports for a program whose path is not UTF-8.
    if (path.empty() || !utf::IsValidUtf8(path)) {
        return Tr(
            "the program's path is not valid UTF-8 text (a folder name in it may use another encoding), "
            "and a launcher can hold only UTF-8");
    }
    if (path.front() != '/') return Tr("the program's path is not absolute");
    return {};
}

std::string EscapeDesktopValue(std::string_view value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        // Only a blank at index 0 needs \s; for example " a b" becomes "\sa b", and later blanks
        // stay as they are.
        case ' ': escaped += i == 0 ? "\\s" : " "; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryText(const LauncherSpec& spec) {
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeDesktopValue(spec.name) + "\n";
    if (!spec.comment.empty()) text += "Comment=" + EscapeDesktopValue(spec.comment) + "\n";
    text += "Exec=" + QuoteExecArgument(spec.executablePath) + "\n";
    if (!spec.workingDirectory.empty()) text += "Path=" + EscapeDesktopValue(spec.workingDirectory) + "\n";
    if (!spec.icon.empty()) text += "Icon=" + EscapeDesktopValue(spec.icon) + "\n";
    text += "Terminal=false\n";
    // An autostart entry gets the autostart key in place of Categories; a launcher never holds
    // both.
    if (spec.autostart) {
        text += "X-GNOME-Autostart-enabled=true\n";
    } else {
        text += "Categories=Utility;\n";
    }
    return text;
}

}  // namespace vesperon
