// Zone text: "std offset" or "std offset dst [offset],start[/time],end[/time]"
// (the separator before the rules may also be ";"). Rules give a transition
// table for the years 1970 through 2037; the names are checked against the
// abbreviation buffer before they are copied.
#include "time/zone.h"
#include <string.h>

namespace zone {
namespace {

// Standard and daylight names shorter than three characters make parse_text fail.
constexpr int min_name_length = 3;
// 65 characters leaves room for the NUL in the 66-byte abbreviation buffer.
constexpr int last_ditch_name_length = abbreviation_capacity - 1;
// Bounds the hour part of every duration, both offsets and rule times.
constexpr int32_t max_offset_hours = 167;  // a week less an hour
// 7200 seconds, 02:00 local time, used when a rule has no "/time".
constexpr int32_t default_rule_time = 2 * 3600;
// 68 years at two transitions each gives 136 entries, which the static_assert in build_transitions
// keeps within 370.
constexpr int first_rule_year = 1970;
constexpr int last_rule_year = 2037;
constexpr int32_t one_hour = 3600;

enum class RuleKind { julian_day, day_of_year, month_week_day };

struct Rule {
    RuleKind kind;
    int32_t day;    // Julian day, day of year, or weekday
    int32_t week;   // 1..5, 5 = the last
    int32_t month;  // 1..12
    int32_t time;   // seconds after midnight, local time
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A name runs to the end of the text, a digit, a sign, "," or ";".
const char *name_end(const char *text) {
    while (*text && !is_digit(*text) && *text != ',' && *text != '-' && *text != '+' && *text != ';') text++;
    return text;
}

// A decimal number within min..max; null when there is none or it is out
// of range.
const char *number(const char *text, int32_t &value, int32_t min, int32_t max) {
    // A number must start with a digit. A sign is handled by offset, not here.
    if (!is_digit(*text)) return nullptr;
    value = 0;
    while (is_digit(*text)) {
        value = value * 10 + (*text++ - '0');
        // The range is checked after each digit, so the value cannot overflow. With a maximum of
        // 365, "400" goes 4, 40, 400 and fails at the third digit.
        if (value > max) return nullptr;
    }
    // The minimum is checked only once all digits are read.
    return value < min ? nullptr : text;
}

// hh[:mm[:ss]] as seconds.
const char *duration(const char *text, int32_t &seconds) {
    int32_t hours, minutes = 0, extra = 0;
    text = number(text, hours, 0, max_offset_hours);
    if (!text) return nullptr;
    if (*text == ':') {
        text = number(text + 1, minutes, 0, 59);
        if (!text) return nullptr;
        if (*text == ':') {
            text = number(text + 1, extra, 0, 60);  // 60 allows a leap second
            if (!text) return nullptr;
        }
    }
    // The largest result is 167 * 3600 + 59 * 60 + 60 = 604800, exactly one week.
    seconds = hours * 3600 + minutes * 60 + extra;
    return text;
}

// [+|-]hh[:mm[:ss]] as seconds west of UTC.
const char *offset(const char *text, int32_t &seconds) {
    // Offsets count west as positive: "EST5" gives 18000, which type_of later turns into -18000
    // east.
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    text = duration(text, seconds);
    if (text && negative) seconds = -seconds;
    return text;
}

const char *rule(const char *text, Rule &result) {
    // "Jn" counts 1..365 and never Feb 29. A bare "n" counts 0..365 and includes it. "Mm.w.d"
    // gives month, week and weekday, where 0 is Sunday.
    if (*text == 'J') {
        result.kind = RuleKind::julian_day;
        text = number(text + 1, result.day, 1, 365);
    } else if (*text == 'M') {
        result.kind = RuleKind::month_week_day;
        text = number(text + 1, result.month, 1, 12);
        if (!text || *text++ != '.') return nullptr;
        text = number(text, result.week, 1, 5);
        if (!text || *text++ != '.') return nullptr;
        text = number(text, result.day, 0, 6);
    } else {
        result.kind = RuleKind::day_of_year;
        text = number(text, result.day, 0, 365);
    }
    if (!text) return nullptr;
    result.time = default_rule_time;
    // The rule time goes through duration, so it carries no sign.
    if (*text == '/') text = duration(text + 1, result.time);
    return text;
}

// The weekday of the first day of `month` (1..12) of `year`.
int first_weekday_of_month(int year, int month) {
    // March counts as month 1, and January and February count as months 11 and 12 of the previous
    // year. Example, January 2024: shifted month 11, year 2023, century 20, in-century 23; 28 + 1
    // + 23 + 5 + 5 - 40 = 22, and 22 % 7 = 1, a Monday.
    int shifted_month = (month + 9) % 12 + 1;
    int shifted_year = month <= 2 ? year - 1 : year;
    int century = shifted_year / 100;
    int in_century = shifted_year % 100;
    int weekday = ((26 * shifted_month - 2) / 10 + 1 + in_century + in_century / 4 + century / 4 - 2 * century) % 7;
    // The -2 * century term can make the remainder negative.
    return weekday < 0 ? weekday + 7 : weekday;
}

// Seconds from January 1 of `year` (local midnight) to the rule's moment.
int64_t rule_moment(int year, const Rule &rule) {
    bool leap = is_leap_year(year);
    int64_t days = 0;
    switch (rule.kind) {
    case RuleKind::julian_day:
        // In a leap year, days from 60 on move up by one, so J60 is March 1 in every year.
        days = rule.day - 1 + (leap && rule.day >= 60 ? 1 : 0);
        break;
    case RuleKind::day_of_year:
        days = rule.day;
        break;
    case RuleKind::month_week_day: {
        int day = rule.day - first_weekday_of_month(year, rule.month);
        // The 0-based day of the first occurrence of the weekday. Example, March 2024: the month
        // starts on weekday 5, so Sunday gives 0 - 5 + 7 = 2, which is March 3.
        if (day < 0) day += 7;
        for (int week = 1; week < rule.week; week++) {
            // Stops when another week would leave the month, which makes week 5 mean the last
            // occurrence. Continuing the example, week 2 gives 2 + 7 = 9, which is March 10.
            if (day + 7 >= days_in_month(year, rule.month - 1)) break;
            day += 7;
        }
        days = day;
        // days_in_month takes 0-based months, so this sums the months before the rule's month.
        for (int month = 0; month < rule.month - 1; month++) days += days_in_month(year, month);
        break;
    }
    }
    // The result is in local time. build_transitions adds the offset in force to reach UTC.
    return days * seconds_per_day + rule.time;
}

time_t clamp_time(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (time_t)value;
}

void add_transition(State &state, int64_t when, uint8_t type) {
    // No capacity check here. Callers stay within max_transitions, as the static_assert in
    // build_transitions confirms.
    state.transitions[state.transition_count] = clamp_time(when);
    state.transition_types[state.transition_count++] = type;
}

// Two transitions a year, the earlier first: type 0 starts daylight time,
// type 1 ends it.
void build_transitions(State &state, const Rule &start, const Rule &end, int32_t standard_west,
                       int32_t daylight_west) {
    state.transition_count = 0;
    int64_t january_first = 0;
    for (int year = first_rule_year; year <= last_rule_year; year++) {
        // Daylight time begins while standard time is in force, and ends while daylight time is in
        // force. Example: EST5EDT starting at 02:00 becomes 02:00 + 18000 s = 07:00 UTC.
        int64_t starts = january_first + rule_moment(year, start) + standard_west;
        int64_t ends = january_first + rule_moment(year, end) + daylight_west;
        // Where daylight time ends earlier in the year than it begins, the end is stored first, so
        // the table stays ascending.
        if (starts > ends) {
            add_transition(state, ends, 1);
            add_transition(state, starts, 0);
        } else {
            add_transition(state, starts, 0);
            add_transition(state, ends, 1);
        }
        // Advances by 365 or 366 days of seconds from 0 at 1970-01-01.
        january_first += (int64_t)(is_leap_year(year) ? 366 : 365) * seconds_per_day;
    }
    static_assert(2 * (last_rule_year - first_rule_year + 1) <= max_transitions);
}

void store_name(State &state, int at, const char *name, size_t length) {
    memcpy(state.characters + at, name, length);
    state.characters[at + length] = 0;
}

LocalTimeType type_of(int32_t seconds_west, int32_t daylight, int32_t abbreviation) {
    return LocalTimeType{-seconds_west, daylight, abbreviation, 0, 0};
}

}  // namespace

bool parse_text(const char *text, State &state, bool last_ditch) {
    const char *standard = text;
    size_t standard_length;
    int32_t standard_west = 0;
    if (last_ditch) {
        standard_length = strlen(text);
        // In last-ditch mode the text is taken whole, up to 65 characters. There is no offset, the
        // offset stays 0, and any rules are ignored.
        if (standard_length > (size_t)last_ditch_name_length) standard_length = last_ditch_name_length;
        text += strlen(text);
    } else {
        text = name_end(text);
        standard_length = (size_t)(text - standard);
        if (standard_length < min_name_length) return false;
        if (*text) {
            text = offset(text, standard_west);
            if (!text) return false;
        }
    }
    state.leap_count = 0;

    if (!*text) {
        // A name of any length can reach this point outside last-ditch mode, so it is checked
        // against the buffer here.
        if (standard_length + 1 > (size_t)abbreviation_capacity) return false;
        state.type_count = 1;
        state.transition_count = 0;
        state.types[0] = type_of(standard_west, 0, 0);
        state.character_count = (int32_t)standard_length + 1;
        store_name(state, 0, standard, standard_length);
        finish_transitions(state);
        return true;
    }

    const char *daylight = text;
    text = name_end(text);
    size_t daylight_length = (size_t)(text - daylight);
    if (daylight_length < min_name_length) return false;
    // With no explicit daylight offset, daylight time is one hour east of standard: EST5EDT gives
    // 18000 - 3600 = 14400 west.
    int32_t daylight_west = standard_west - one_hour;
    if (*text && *text != ',' && *text != ';') {
        text = offset(text, daylight_west);
        if (!text) return false;
    }
    // A daylight name must be followed by the two rules.
    if (*text != ',' && *text != ';') return false;
    Rule start, end;
    text = rule(text + 1, start);
    if (!text || *text != ',') return false;
    text = rule(text + 1, end);
    // Nothing may follow the end rule.
    if (!text || *text) return false;
    // Example, "EST5EDT": 3 + 1 + 3 + 1 = 8 characters.
    size_t characters = standard_length + 1 + daylight_length + 1;
    if (characters > (size_t)abbreviation_capacity) return false;

    state.type_count = 2;
    // Type 0 is daylight time and type 1 is standard time, matching the type indices
    // build_transitions stores. The daylight name starts just after the standard name's NUL.
    state.types[0] = type_of(daylight_west, 1, (int32_t)standard_length + 1);
    state.types[1] = type_of(standard_west, 0, 0);
    state.character_count = (int32_t)characters;
    store_name(state, 0, standard, standard_length);
    store_name(state, (int)standard_length + 1, daylight, daylight_length);
    build_transitions(state, start, end, standard_west, daylight_west);
    finish_transitions(state);
    return true;
}

void set_plain_utc(State &state) {
    state.leap_count = 0;
    state.transition_count = 0;
    state.type_count = 1;
    state.types[0] = type_of(0, 0, 0);
    // 4 is "GMT" plus its NUL.
    state.character_count = 4;
    store_name(state, 0, "GMT", 3);
    finish_transitions(state);
}

void load_utc(State &state) {
    // If no "GMT" zone file loads, last-ditch text gives one type at offset 0 named GMT.
    if (!load_file("GMT", state)) parse_text("GMT", state, true);
}

}  // namespace zone
