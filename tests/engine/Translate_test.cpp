/*
 * Tests Fill's placeholder substitution and the English fallbacks of Tr, TrC and TrNum when no
 * catalogue is loaded. It also tests MessageLanguages, which builds gettext's list of message
 * languages from an environment lookup.
 */
#include "engine/Translate.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MessageLanguages.h"

namespace vesperon {
namespace {

// At most two values are used, because the test passes them through a switch on their count.
struct FillCase {
    const char* what;
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
};

// Substituted text is not scanned again, so a value of "%2" stays as it is. A number with no
// value, and a percent sign not followed by one, are left in place.
TEST(Fill, ReplacesEachPlaceholderOnce) {
    const FillCase cases[] = {
        {"in order", "%1 of %2", {"a", "b"}, "a of b"},
        {"the other way round", "%2 then %1", {"a", "b"}, "b then a"},
        {"twice", "%1 and %1", {"x"}, "x and x"},
        {"a value holding a placeholder stays as it is", "%1 / %2", {"%2", "b"}, "%2 / b"},
        {"no such value", "%1 %3", {"a"}, "a %3"},
        {"a percent sign of its own", "100% of %1", {"a"}, "100% of a"},
        {"at the end", "ends with %", {}, "ends with %"},
        {"nothing to fill", "plain", {}, "plain"},
    };
    for (const FillCase& c : cases) {
        std::string result;
        // Turns the vector into a braced list of zero, one or two values; a third value would be
        // dropped.
        switch (c.values.size()) {
        case 0: result = Fill(c.pattern, {}); break;
        case 1: result = Fill(c.pattern, {c.values[0]}); break;
        default: result = Fill(c.pattern, {c.values[0], c.values[1]}); break;
        }
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

// TrNum takes the singular only for 1, so 0 and -1 take the plural, and %1 is filled with the
// number itself.
TEST(Tr, WithoutCatalogueTheEnglishTextAndForms) {
    EXPECT_EQ(Tr("Shutdown:"), "Shutdown:");
    EXPECT_EQ(TrC("main menu", "Close"), "Close");
    EXPECT_EQ(TrNum("%1 hour", "%1 hours", 1), "1 hour");
    EXPECT_EQ(TrNum("%1 hour", "%1 hours", 0), "0 hours");
    EXPECT_EQ(TrNum("%1 hour", "%1 hours", -1), "-1 hours");
    EXPECT_EQ(TrNum("%1 hour", "%1 hours", 2, Words::English), "2 hours");
}

struct LanguageCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> expected;
};

// The locale is the first non-empty one of LC_ALL, LC_MESSAGES and LANG. It is cut to
// language_region by dropping the encoding and modifier, then followed by the language alone.
// LANGUAGE's colon list comes first, but only when a locale other than C or POSIX is set; C.UTF-8
// still counts. Empty entries are skipped and repeated codes appear once.
TEST(MessageLanguages, AsGettextReadsTheEnvironment) {
    const LanguageCase cases[] = {
        {"nothing set", {}, {}},
        {"LANG with region and encoding", {{"LANG", "pt_BR.UTF-8"}}, {"pt_BR", "pt"}},
        {"a modifier", {{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE", "de"}},
        {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, {"ru_RU", "ru"}},
        {"LC_ALL over both",
         {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}},
         {"ja_JP", "ja"}},
        {"LANGUAGE first, as a list",
         {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:pt_BR"}},
         {"fr", "pt_BR", "pt", "de_DE", "de"}},
        {"LANGUAGE with C.UTF-8", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "ko"}}, {"ko"}},
        {"LANGUAGE ignored under C", {{"LANG", "C"}, {"LANGUAGE", "ko"}}, {}},
        {"LANGUAGE ignored with no locale", {{"LANGUAGE", "ko"}}, {}},
        {"LANGUAGE ignored under POSIX", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "ko"}}, {}},
        {"empty entries in LANGUAGE", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":de::"}}, {"de", "en_US", "en"}},
        {"repeated codes once", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de_DE:de"}}, {"de_DE", "de"}},
        {"empty LC_ALL is not set", {{"LC_ALL", ""}, {"LANG", "uk_UA.UTF-8"}}, {"uk_UA", "uk"}},
    };
    for (const LanguageCase& c : cases) {
        // Returns null for a name that is not set, as getenv does. The pointer stays valid because
        // the case outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(MessageLanguages(lookup), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vesperon
