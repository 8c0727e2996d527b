/*
 * Builds the two fixed locales by setting fields on a default LocaleInfo, so anything left unset
 * keeps the struct's default. German therefore keeps empty AM and PM designators, the 24-hour
 * case, and English keeps '.' as its decimal separator.
 */
#include "engine/LocaleInfo.h"

namespace vesperon {

LocaleInfo LocaleInfo::English() {
    LocaleInfo l;
    l.timeSeparator = ':';
    l.dateSeparator = '/';
    l.amDesignator = "AM";
    l.pmDesignator = "PM";
    // The AM/PM marker, one of the picture's 12-hour forms, comes after h for an unpadded hour.
    l.longTimeFormat = "h:nn:ss AM/PM";
    l.shortDateFormat = "m/d/yyyy";
    l.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    l.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    l.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    l.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return l;
}

LocaleInfo LocaleInfo::German() {
    LocaleInfo l;
    l.timeSeparator = ':';
    l.dateSeparator = '.';
    l.decimalSeparator = ',';
    l.longTimeFormat = "hh:nn:ss";
    l.shortDateFormat = "dd.mm.yyyy";
    l.longMonthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
    l.shortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    l.longDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    l.shortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    return l;
}

}  // namespace vesperon
