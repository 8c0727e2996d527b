#include "platform/linux/SystemLocale.h"

#include <langinfo.h>
#include <locale.h>

#include "engine/LocaleFormats.h"

namespace vesperon {
namespace {

LangInfoTexts ReadTexts(locale_t loc) {
    const auto text = [loc](nl_item item) {
        const char* value = nl_langinfo_l(item, loc);
        return std::string(value ? value : "");
    };
    LangInfoTexts t;
    t.timeFormat = text(T_FMT);
    t.timeFormatAmPm = text(T_FMT_AMPM);
    t.dateFormat = text(D_FMT);
    t.am = text(AM_STR);
    t.pm = text(PM_STR);
    static constexpr nl_item kMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                          MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item kAbMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                            ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item kDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item kAbDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (std::size_t i = 0; i < 12; ++i) {
        t.months[i] = text(kMonths[i]);
        t.abbreviatedMonths[i] = text(kAbMonths[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {  // DAY_1 is Sunday
        t.days[i] = text(kDays[i]);
        t.abbreviatedDays[i] = text(kAbDays[i]);
    }
    return t;
}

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
