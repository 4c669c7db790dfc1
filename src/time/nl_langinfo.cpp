// nl_langinfo: the texts of the single "C" locale by item number; an item
// it does not define is the empty text. The texts are constant, and the
// names and formats are strftime's own.
#include <langinfo.h>

#include "c_locale_texts.h"

namespace {

constexpr int weekdays = 7;
constexpr int months = 12;

const char *fixed_item(nl_item item) {
    switch (item) {
    case CODESET: return "ASCII";
    case RADIXCHAR: return ".";
    case D_T_FMT: return c_locale::date_time_format;
    case D_FMT: return c_locale::date_format;
    case T_FMT: return c_locale::time_format;
    case T_FMT_AMPM: return c_locale::twelve_hour_time_format;
    case AM_STR: return c_locale::morning;
    case PM_STR: return c_locale::afternoon;
    case YESEXPR: return "^[yY]";
    case NOEXPR: return "^[nN]";
    default: return "";
    }
}

const char *name_item(nl_item item) {
    if (item >= DAY_1 && item < DAY_1 + weekdays) return c_locale::weekday_names[item - DAY_1];
    if (item >= ABDAY_1 && item < ABDAY_1 + weekdays) return c_locale::weekday_abbreviations[item - ABDAY_1];
    if (item >= MON_1 && item < MON_1 + months) return c_locale::month_names[item - MON_1];
    if (item >= ABMON_1 && item < ABMON_1 + months) return c_locale::month_abbreviations[item - ABMON_1];
    return fixed_item(item);
}

}  // namespace

extern "C" char *nl_langinfo(nl_item item) { return const_cast<char *>(name_item(item)); }
