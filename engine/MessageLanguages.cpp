/*
 * Lists the gettext languages from an environment lookup passed in as a function that returns null
 * for unset names. The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG. Under
 * exactly C or POSIX nothing is returned; otherwise each LANGUAGE entry and then the locale go
 * through Add, which keeps their order and drops repeats.
 */
#include "engine/MessageLanguages.h"

#include <algorithm>
#include <string_view>

namespace vesperon {
namespace {

// Strips the encoding and modifier, then adds the code and its language part. "de_AT.UTF-8@euro"
// adds de_AT and de, while "de" adds de only once because the second copy is already found.
void Add(std::vector<std::string>& out, std::string_view code) {
    code = code.substr(0, code.find_first_of(".@"));
    if (code.empty() || code == "C" || code == "POSIX") return;
    for (const std::string_view each : {code, code.substr(0, code.find('_'))}) {
        if (std::find(out.begin(), out.end(), each) == out.end()) out.emplace_back(each);
    }
}

}  // namespace

std::vector<std::string> MessageLanguages(const std::function<const char*(const char*)>& environment) {
    const auto value = [&](const char* name) -> std::string_view {
        const char* text = environment(name);
        return text ? std::string_view(text) : std::string_view();
    };
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    const std::string_view bare = locale.substr(0, locale.find_first_of(".@"));
    if (bare.empty() || bare == "C" || bare == "POSIX") {
        // gettext's own rule: under C only the untranslated texts, LANGUAGE or not. C.UTF-8 is not C.
        if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    }
    std::vector<std::string> out;
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        Add(out, list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    Add(out, locale);
    return out;
}

}  // namespace vesperon
