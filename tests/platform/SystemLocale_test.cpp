/*
 * Checks that LocaleFromSystem turns the locale named by LC_ALL into LocaleInfo formats,
 * separators, designators and month and day names, and that times and dates written with
 * LongTimeText and ShortDateText parse back to the same values. The C locales and a locale that
 * does not exist are read directly. Real locales are compiled once for the suite into a private
 * folder and chosen through LOCPATH, and Use turns a failed compilation into a failure of the test
 * that needed that locale.
 */
#include "platform/linux/SystemLocale.h"
#include "engine/DateTimeText.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

// glibc's newlocale() does not free the search path it builds from LOCPATH (only set by this test).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vesperon {
namespace {

// LC_ALL takes precedence over LC_TIME and LANG; clearing those two as well leaves LC_ALL as the
// only variable that names a locale.
void UseLocale(const char* name) {
    ::unsetenv("LC_TIME");
    ::unsetenv("LANG");
    ::setenv("LC_ALL", name, 1);
}

TEST(LocaleFromSystem, TheCLocale) {
    // All three names must give the same conventions.
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        UseLocale(name);
        const LocaleInfo l = LocaleFromSystem();
        EXPECT_EQ(l.longTimeFormat, "hh:nn:ss") << name;
        EXPECT_EQ(l.shortDateFormat, "mm/dd/yy") << name;
        EXPECT_EQ(l.timeSeparator, ':') << name;
        EXPECT_EQ(l.dateSeparator, '/') << name;
        EXPECT_EQ(l.amDesignator, "AM") << name;
        EXPECT_EQ(l.pmDesignator, "PM") << name;
        EXPECT_EQ(l.longMonthNames[11], "December") << name;
        EXPECT_EQ(l.shortDayNames[0], "Sun") << name;
    }
}

TEST(LocaleFromSystem, ALocaleThatIsNotInstalledGivesTheCConventions) {
    // An unknown locale name gives the C conventions.
    UseLocale("xx_NOWHERE.UTF-8");
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yy");
    const DateTime t = *TryEncodeTime(21, 7, 3, 0);
    EXPECT_EQ(LongTimeText(t, l), "21:07:03");
    // 21:07:03 is written in 24-hour form and must parse back to the same time.
    EXPECT_EQ(ParseTime(LongTimeText(t, l), l), t);
}

// Real locales compiled with localedef into a private folder (LOCPATH), so the test needs no
// locales installed on the machine, only the definitions (Debian package "locales"). A locale that
// cannot be compiled fails its test with localedef's own words.
class CompiledLocales : public ::testing::Test {
protected:
    // Runs once for the whole suite. Failures are recorded rather than asserted, so each test
    // reports only the locale it uses.
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "locales-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            setupError_ = "no temporary folder for the compiled locales";
            return;
        }
        dir_ = pattern;
        const std::pair<const char*, const char*> locales[] = {
            {"en_US", "UTF-8"}, {"de_DE", "UTF-8"}, {"ko_KR", "UTF-8"}, {"de_DE", "ISO-8859-1"}};
        for (const auto& [name, charset] : locales) {
            const std::string locale = std::string(name) + "." + charset;
            // The output path is quoted and stderr is merged into the pipe, so localedef's
            // messages end up in output.
            const std::string command =
                "localedef -i " + std::string(name) + " -f " + charset + " '" + dir_ + "/" + locale + "' 2>&1";
            std::string output;
            int status = -1;
            // If popen fails, status stays -1. WIFEXITED is then false, and code becomes -1, the
            // same as for a localedef killed by a signal.
            if (FILE* pipe = ::popen(command.c_str(), "r")) {
                char buffer[512];
                while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
                status = ::pclose(pipe);
            }
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // localedef also exits with 1 for mere warnings; what counts is whether the locale was made.
            if (!std::filesystem::exists(dir_ + "/" + locale)) {
                errors_[locale] = "`" + command + "` exited with " + std::to_string(code) + ":\n" + output;
            }
        }
    }
    // The error_code overload reports failure through its argument instead of throwing during
    // teardown.
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    // Makes the compiled locale the one in force; a fatal failure naming localedef's error when it
    // could not be compiled.
    void Use(const char* name) {
        // A failed ASSERT returns only from this helper, so every test wraps Use in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        const auto error = errors_.find(name);
        // error->second is read only when the assertion fails, and that happens only when the
        // locale was found in errors_.
        ASSERT_TRUE(error == errors_.end()) << "localedef could not compile " << name << ": " << error->second;
        ::setenv("LOCPATH", dir_.c_str(), 1);
        UseLocale(name);
    }
    // Clearing LOCPATH after each test keeps the compiled locales away from tests that use only
    // the system's own.
    void TearDown() override { ::unsetenv("LOCPATH"); }
    // Static members are shared by the suite's setup, its teardown and every test.
    static inline std::string dir_;
    static inline std::string setupError_;
    static inline std::map<std::string, std::string> errors_;
};

TEST_F(CompiledLocales, English) {
    ASSERT_NO_FATAL_FAILURE(Use("en_US.UTF-8"));
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(l.amDesignator, "AM");
    EXPECT_EQ(l.pmDesignator, "PM");
    const DateTime t = *TryEncodeTime(0, 5, 7, 0);
    // Hour 0 in 12-hour form is written as 12 with the AM designator.
    EXPECT_EQ(LongTimeText(t, l), "12:05:07 AM");
    EXPECT_EQ(ParseTime("12:05:07 AM", l), t);
}

TEST_F(CompiledLocales, German) {
    ASSERT_NO_FATAL_FAILURE(Use("de_DE.UTF-8"));
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(l.dateSeparator, '.');
    EXPECT_EQ(l.amDesignator, "");
    EXPECT_EQ(l.pmDesignator, "");
    // Index 2 is the third month, since index 11 is December; its name contains a non-ASCII
    // letter, written here as UTF-8 bytes.
    EXPECT_EQ(l.longMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(l.longDayNames[0], "Sonntag");
    // 1 March 2026 in dd.mm.yyyy form, with both day and month padded to two digits.
    EXPECT_EQ(ShortDateText(*TryEncodeDate(2026, 3, 1), l), "01.03.2026");
}

TEST_F(CompiledLocales, NamesOfALegacyEncodingComeAsUtf8) {
    ASSERT_NO_FATAL_FAILURE(Use("de_DE.ISO-8859-1"));
    const LocaleInfo l = LocaleFromSystem();
    // The locale's Latin-1 name must come out as the same UTF-8 bytes that the UTF-8 German locale
    // gives.
    EXPECT_EQ(l.longMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(l.shortDateFormat, "dd.mm.yyyy");
}

// These checks hold whatever formats LocaleFromSystem picks for this locale; only the round trip
// matters, and the format is printed when it fails.
TEST_F(CompiledLocales, FormatsThatCannotBeReadBackAreReplaced) {
    ASSERT_NO_FATAL_FAILURE(Use("ko_KR.UTF-8"));
    const LocaleInfo l = LocaleFromSystem();
    const DateTime t = *TryEncodeTime(13, 45, 56, 0);
    EXPECT_EQ(ParseTime(LongTimeText(t, l), l), t) << l.longTimeFormat;
    const DateTime d = *TryEncodeDate(2026, 11, 28);
    EXPECT_EQ(ParseDate(ShortDateText(d, l), l, 2026), d) << l.shortDateFormat;
}

}  // namespace
}  // namespace vesperon
