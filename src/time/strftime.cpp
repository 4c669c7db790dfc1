// strftime in the "C" locale. Output goes through a cursor that never
// passes the end of the caller's buffer; composite conversions format their
// expansion with the same cursor.
#include <stdint.h>
#include <string.h>
#include <time.h>

#include "c_locale_texts.h"

namespace {

using c_locale::month_abbreviations;
using c_locale::month_names;
using c_locale::weekday_abbreviations;
using c_locale::weekday_names;
using c_locale::time_format;
using c_locale::date_format;
using c_locale::date_time_format;
// The expansion of %+.
constexpr char long_date_format[] = "%a %b %e %X %Z %Y";
// Printed for an out-of-range name index or an unknown zone.
constexpr char unknown[] = "?";
constexpr int year_base = 1900;

// Writes stop silently at end; strftime treats a cursor that reached end as overflow.
struct Output {
    char *cursor;
    char *end;

    void text(const char *source) {
        while (cursor < end && *source) *cursor++ = *source++;
    }
    void character(char c) {
        if (cursor < end) *cursor++ = c;
    }
    // A decimal number at least `width` characters wide, padded on the
    // left with `pad` (as the "%02ld" and "%2ld" formats would print it).
    void number(long long value, int width, char pad) {
        // Digits are built from the right; 24 characters hold the 20 digits of the largest 64-bit
        // magnitude and the terminator.
        char digits[24];
        char *start = digits + sizeof digits - 1;
        *start = 0;
        // Negating in unsigned arithmetic also handles the most negative long long.
        unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
        uint32_t small = (uint32_t)magnitude;
        if (small == magnitude) {  // the common case, without 64-bit division
            do {
                *--start = (char)('0' + small % 10);
                small /= 10;
            } while (small);
        } else {
            do {
                *--start = (char)('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
        }
        // The width counts the minus sign.
        int length = (int)(digits + sizeof digits - 1 - start) + (value < 0);
        // Zero padding puts the sign first and space padding puts it after the spaces: -5 at width
        // 3 prints "-05" with '0' and " -5" with ' '.
        if (pad == '0' && value < 0) character('-');
        for (; length < width; length++) character(pad);
        if (pad != '0' && value < 0) character('-');
        text(start);
    }
};

const char *name_of(const char *const *names, int index, int count) {
    return index >= 0 && index < count ? names[index] : unknown;
}

bool is_leap_year(long long year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Monday-based weekday: 0 = Monday .. 6 = Sunday.
int monday_weekday(const struct tm &fields) {
    return fields.tm_wday == 0 ? 6 : fields.tm_wday - 1;
}

long long week_number(const struct tm &fields) {
    // ISO 8601 week: on 1 January falling on a Friday (yday 0, Monday-based weekday 4) this gives
    // (0 + 10 - 4) / 7 = 0, meaning the date belongs to the previous year's last week.
    long long week = (fields.tm_yday + 10LL - monday_weekday(fields)) / 7;
    if (week != 0) return week;
    long long january_first = fields.tm_wday - (fields.tm_yday - 1LL);
    if (january_first == 5) return 53;
    if (january_first == 0) return 52;
    // Otherwise the week-0 date is given 53 or 52 by whether tm_year is a leap year.
    return is_leap_year((long long)fields.tm_year + year_base) ? 53 : 52;
}

int twelve_hour(int hour) {
    // 0 and 12 both print as 12, and 13 prints as 1.
    int value = hour % 12;
    return value == 0 ? 12 : value;
}

const char *zone_text(const struct tm &fields) {
    if (fields.tm_zone) return fields.tm_zone;
    // tzname holds the standard and daylight names current as of strftime's tzset() call.
    if (fields.tm_isdst == 0 || fields.tm_isdst == 1) return tzname[fields.tm_isdst];
    return unknown;
}

void format(const char *pattern, const struct tm &fields, Output &out);

void convert(char conversion, const struct tm &fields, Output &out) {
    long long year = (long long)fields.tm_year + year_base;
    switch (conversion) {
    case 'a': out.text(name_of(weekday_abbreviations, fields.tm_wday, 7)); break;
    case 'A': out.text(name_of(weekday_names, fields.tm_wday, 7)); break;
    case 'b': case 'h': out.text(name_of(month_abbreviations, fields.tm_mon, 12)); break;
    case 'B': out.text(name_of(month_names, fields.tm_mon, 12)); break;
    // Composite conversions recurse through format() with the same Output, so their expansion
    // shares the size limit.
    case 'c': format(date_time_format, fields, out); break;
    case 'C': out.number(year / 100, 2, '0'); break;
    case 'd': out.number(fields.tm_mday, 2, '0'); break;
    case 'D': format("%m/%d/%y", fields, out); break;
    case 'e': out.number(fields.tm_mday, 2, ' '); break;
    case 'H': out.number(fields.tm_hour, 2, '0'); break;
    case 'I': out.number(twelve_hour(fields.tm_hour), 2, '0'); break;
    case 'j': out.number(fields.tm_yday + 1LL, 3, '0'); break;
    case 'k': out.number(fields.tm_hour, 2, ' '); break;
    case 'l': out.number(twelve_hour(fields.tm_hour), 2, ' '); break;
    case 'm': out.number(fields.tm_mon + 1LL, 2, '0'); break;
    case 'M': out.number(fields.tm_min, 2, '0'); break;
    case 'n': out.character('\n'); break;
    case 'p': out.text(fields.tm_hour < 12 ? c_locale::morning : c_locale::afternoon); break;
    case 'r': format("%I:%M:%S %p", fields, out); break;
    case 'R': format("%H:%M", fields, out); break;
    case 's': {
        // mktime may normalise its argument, and fields is const, so it works on a copy.
        struct tm copy = fields;
        out.number(mktime(&copy), 0, ' ');
        break;
    }
    case 'S': out.number(fields.tm_sec, 2, '0'); break;
    case 't': out.character('\t'); break;
    case 'T': format("%H:%M:%S", fields, out); break;
    case 'u': out.number(fields.tm_wday == 0 ? 7 : fields.tm_wday, 0, ' '); break;
    // Sunday-based week: days before the year's first Sunday are week 0; a Sunday 1 January gives
    // (0 + 7 - 0) / 7 = 1.
    case 'U': out.number((fields.tm_yday + 7LL - fields.tm_wday) / 7, 2, '0'); break;
    case 'v': format("%e-%b-%Y", fields, out); break;
    case 'V': out.number(week_number(fields), 2, '0'); break;
    case 'w': out.number(fields.tm_wday, 0, ' '); break;
    case 'W': out.number((fields.tm_yday + 7LL - monday_weekday(fields)) / 7, 2, '0'); break;
    case 'x': format(date_format, fields, out); break;
    case 'X': format(time_format, fields, out); break;
    case 'y': out.number(year % 100, 2, '0'); break;
    case 'Y': out.number(year, 4, '0'); break;
    case 'Z': out.text(zone_text(fields)); break;
    case '+': format(long_date_format, fields, out); break;
    // Any other conversion prints its own letter, so "%%" yields "%".
    default: out.character(conversion); break;
    }
}

void format(const char *pattern, const struct tm &fields, Output &out) {
    for (; *pattern && out.cursor < out.end; pattern++) {
        if (*pattern != '%') {
            out.character(*pattern);
            continue;
        }
        pattern++;
        // E and O modifiers are skipped, since the C locale has no alternative forms.
        if (*pattern == 'E' || *pattern == 'O') pattern++;
        // A lone "%" at the end of the pattern is printed as itself.
        if (!*pattern) {
            out.character('%');
            return;
        }
        convert(*pattern, fields, out);
    }
}

}  // namespace

extern "C" size_t strftime(char *buffer, size_t size, const char *pattern, const struct tm *fields) {
    // Refreshes tzname for %Z.
    tzset();
    Output out{buffer, buffer + size};
    format(pattern ? pattern : "%c", *fields, out);
    // A filled buffer leaves no room for the terminator, so 0 is returned; this also happens when
    // size is 0.
    if (out.cursor == out.end) return 0;
    *out.cursor = 0;
    return (size_t)(out.cursor - buffer);
}
