// The names and formats of the single "C" locale, shared by strftime and
// nl_langinfo so that both always say the same.
#ifndef TESSERA_TIME_C_LOCALE_TEXTS_H
#define TESSERA_TIME_C_LOCALE_TEXTS_H

namespace c_locale {

constexpr const char *month_abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char *weekday_abbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *weekday_names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr char time_format[] = "%H:%M:%S";
constexpr char twelve_hour_time_format[] = "%I:%M:%S %p";
constexpr char date_format[] = "%m/%d/%y";
constexpr char date_time_format[] = "%a %b %e %X %Y";
constexpr char morning[] = "AM";
constexpr char afternoon[] = "PM";

}  // namespace c_locale

#endif
