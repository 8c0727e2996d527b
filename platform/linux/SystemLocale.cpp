#include "platform/linux/SystemLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cwchar>

#include "engine/LocaleFormats.h"

namespace vesperon {
namespace {

#ifdef __GLIBC__
// glibc keeps every LC_TIME text also as wide characters: reading those and writing UTF-8 gives
// the windows proper text even under a locale in a legacy 8-bit encoding.
std::string Utf8FromWide(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text) {
        const auto c = static_cast<char32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Text(nl_item wideItem, nl_item, locale_t loc) {
    return Utf8FromWide(reinterpret_cast<const wchar_t*>(nl_langinfo_l(wideItem, loc)));
}
#define VESPERON_ITEM(wide, narrow) (wide), (narrow)
#else
std::string Text(nl_item, nl_item narrowItem, locale_t loc) {
    const char* value = nl_langinfo_l(narrowItem, loc);
    return std::string(value ? value : "");
}
#define VESPERON_ITEM(wide, narrow) 0, (narrow)
#endif

LangInfoTexts ReadTexts(locale_t loc) {
    LangInfoTexts t;
    t.timeFormat = Text(VESPERON_ITEM(_NL_WT_FMT, T_FMT), loc);
    t.timeFormatAmPm = Text(VESPERON_ITEM(_NL_WT_FMT_AMPM, T_FMT_AMPM), loc);
    t.dateFormat = Text(VESPERON_ITEM(_NL_WD_FMT, D_FMT), loc);
    t.am = Text(VESPERON_ITEM(_NL_WAM_STR, AM_STR), loc);
    t.pm = Text(VESPERON_ITEM(_NL_WPM_STR, PM_STR), loc);
    // Each series of items is consecutive: MON_1 ... MON_12, DAY_1 (Sunday) ... DAY_7.
    for (int i = 0; i < 12; ++i) {
        const auto n = static_cast<std::size_t>(i);
        t.months[n] = Text(VESPERON_ITEM(_NL_WMON_1 + i, MON_1 + i), loc);
        t.abbreviatedMonths[n] = Text(VESPERON_ITEM(_NL_WABMON_1 + i, ABMON_1 + i), loc);
    }
    for (int i = 0; i < 7; ++i) {
        const auto n = static_cast<std::size_t>(i);
        t.days[n] = Text(VESPERON_ITEM(_NL_WDAY_1 + i, DAY_1 + i), loc);
        t.abbreviatedDays[n] = Text(VESPERON_ITEM(_NL_WABDAY_1 + i, ABDAY_1 + i), loc);
    }
    return t;
}
#undef VESPERON_ITEM

}  // namespace

LocaleInfo LocaleFromSystem() {
    // The user's LC_TIME (from LC_ALL, LC_TIME or LANG), whatever the process locale was set to; a
    // locale that is named but not installed gives the C conventions.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (loc == static_cast<locale_t>(nullptr)) return LocaleFromLangInfo(LangInfoTexts{});
    const LangInfoTexts texts = ReadTexts(loc);
    freelocale(loc);
    return LocaleFromLangInfo(texts);
}

}  // namespace vesperon
