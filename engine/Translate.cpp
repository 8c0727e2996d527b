/*
 * Wraps gettext for the "vesperon" domain. Tr, TrN and TrC look a text up, and the English Words
 * choice skips the catalogue entirely. Fill puts values into %1 … %9 after translation, so each
 * language can order them as it needs. BindCatalogue picks the catalogue folder and records it in
 * a function-local static that CatalogueFolder reads back; lookups made before it runs use
 * gettext's default folder.
 */
#include "engine/Translate.h"

#include <libintl.h>
#include <sys/stat.h>

#include <cstdlib>

namespace vesperon {
namespace {

// A function-local static is built on first use, so it exists whenever BindCatalogue or
// CatalogueFolder first touches it.
std::string& ChosenFolder() {
    static std::string folder;
    return folder;
}

// An empty path is false without calling stat; stat follows symbolic links, so a link to a folder
// counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string Tr(const char* text) { return ::dgettext(kTextDomain, text); }

std::string Tr(const char* text, Words words) { return words == Words::User ? Tr(text) : std::string(text); }

std::string TrN(const char* one, const char* many, long long n) {
    // gettext takes an unsigned long: a negative count is a count of more than one in every language.
    const unsigned long count = n < 0 ? 2UL : static_cast<unsigned long>(n);
    return ::dngettext(kTextDomain, one, many, count);
}

std::string TrNum(const char* one, const char* many, long long n, Words words) {
    // English picks by n == 1 alone: n = 1 gives one, while n = 0 or n = 2 gives many.
    const std::string pattern = words == Words::User ? TrN(one, many, n) : std::string(n == 1 ? one : many);
    // TrNum("%1 hour", "%1 hours", 3, Words::English) gives "3 hours".
    return Fill(pattern, {std::to_string(n)});
}

std::string TrC(const char* context, const char* text) {
    // pgettext's form: context, EOT, text. An untranslated answer is the key itself; give the text.
    const std::string key = std::string(context) + '\004' + text;
    const char* answer = ::dgettext(kTextDomain, key.c_str());
    // dgettext hands back its own argument pointer when nothing is found, so the pointers are
    // compared, not the contents.
    return answer == key.c_str() ? std::string(text) : std::string(answer);
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Fill("%1 of %2", {"3", "5"}) gives "3 of 5". With two values "%3" and "%0" are copied as
        // written, and skipping the digit keeps inserted values from being scanned again.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
            out += *(values.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void BindCatalogue(const std::string& programFolder) {
    std::string folder;
    if (const char* given = std::getenv("VESPERON_LOCALEDIR"); given && *given) {
        folder = given;
    } else if (IsFolder(programFolder + "/../share/locale") && !IsFolder(programFolder + "/locale")) {
        folder = programFolder + "/../share/locale";
    } else if (IsFolder(programFolder + "/locale")) {
        folder = programFolder + "/locale";  // the build tree: catalogues beside the program
    } else {
#ifdef VESPERON_LOCALEDIR
        folder = VESPERON_LOCALEDIR;
#endif
    }
    // An empty folder keeps gettext's default binding; the codeset is set either way.
    if (!folder.empty()) ::bindtextdomain(kTextDomain, folder.c_str());
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    ChosenFolder() = folder;
}

std::string CatalogueFolder() { return ChosenFolder(); }

}  // namespace vesperon
