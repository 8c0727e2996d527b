#include "platform/linux/SystemLocale.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// glibc's newlocale() does not free the search path it builds from LOCPATH (only set by this test).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vesperon {
namespace {

void UseLocale(const char* name) {
    ::unsetenv("LC_TIME");
    ::unsetenv("LANG");
    ::setenv("LC_ALL", name, 1);
}

TEST(LocaleFromSystem, TheCLocale) {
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
    UseLocale("xx_NOWHERE.UTF-8");
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yy");
    const DateTime t = *TryEncodeTime(21, 7, 3, 0);
    EXPECT_EQ(LongTimeText(t, l), "21:07:03");
    EXPECT_EQ(ParseTime(LongTimeText(t, l), l), t);
}

// Real locales compiled with localedef into a private folder (LOCPATH), so the test needs no
// locales installed on the machine.
class CompiledLocales : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "locales-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        const std::pair<const char*, const char*> locales[] = {
            {"en_US", "UTF-8"}, {"de_DE", "UTF-8"}, {"ko_KR", "UTF-8"}, {"de_DE", "ISO-8859-1"}};
        for (const auto& [name, charset] : locales) {
            const std::string command = "localedef -i " + std::string(name) + " -f " + charset + " '" + dir_ + "/" +
                                        name + "." + charset + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
        }
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    // False when localedef (Debian package "locales") could not build it.
    bool Use(const char* name) {
        if (dir_.empty() || !std::filesystem::exists(dir_ + "/" + name)) return false;
        ::setenv("LOCPATH", dir_.c_str(), 1);
        UseLocale(name);
        return true;
    }
    void TearDown() override { ::unsetenv("LOCPATH"); }
    static inline std::string dir_;
};

TEST_F(CompiledLocales, English) {
    if (!Use("en_US.UTF-8")) GTEST_SKIP() << "en_US could not be compiled";
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(l.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(l.amDesignator, "AM");
    EXPECT_EQ(l.pmDesignator, "PM");
    const DateTime t = *TryEncodeTime(0, 5, 7, 0);
    EXPECT_EQ(LongTimeText(t, l), "12:05:07 AM");
    EXPECT_EQ(ParseTime("12:05:07 AM", l), t);
}

TEST_F(CompiledLocales, German) {
    if (!Use("de_DE.UTF-8")) GTEST_SKIP() << "de_DE could not be compiled";
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(l.shortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(l.dateSeparator, '.');
    EXPECT_EQ(l.amDesignator, "");
    EXPECT_EQ(l.pmDesignator, "");
    EXPECT_EQ(l.longMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(l.longDayNames[0], "Sonntag");
    EXPECT_EQ(ShortDateText(*TryEncodeDate(2026, 3, 1), l), "01.03.2026");
}

TEST_F(CompiledLocales, NamesOfALegacyEncodingComeAsUtf8) {
    if (!Use("de_DE.ISO-8859-1")) GTEST_SKIP() << "de_DE.ISO-8859-1 could not be compiled";
    const LocaleInfo l = LocaleFromSystem();
    EXPECT_EQ(l.longMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(l.shortDateFormat, "dd.mm.yyyy");
}

TEST_F(CompiledLocales, FormatsThatCannotBeReadBackAreReplaced) {
    if (!Use("ko_KR.UTF-8")) GTEST_SKIP() << "ko_KR could not be compiled";
    const LocaleInfo l = LocaleFromSystem();
    const DateTime t = *TryEncodeTime(13, 45, 56, 0);
    EXPECT_EQ(ParseTime(LongTimeText(t, l), l), t) << l.longTimeFormat;
    const DateTime d = *TryEncodeDate(2026, 11, 28);
    EXPECT_EQ(ParseDate(ShortDateText(d, l), l, 2026), d) << l.shortDateFormat;
}

}  // namespace
}  // namespace vesperon
