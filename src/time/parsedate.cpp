// parsedate: the tokens of the text are matched against each pattern of the
// table in turn; the first pattern that consumes every token and gives
// valid fields is converted to a time_t.
#include "time/date_tokens.h"
#include <parsedate.h>
#include <string.h>
#include <time.h>

namespace dates {
namespace {

// A field holding unset was not given by the text; complete() later fills it from the base time or
// with zero.
constexpr int32_t unset = -1;
// Zone fields are set to this by complete() instead of -1, because convert() counts any zone value
// up to zone_unset_above as given and would read -1 as a real offset of one minute.
constexpr int32_t zone_unset = 99999;
constexpr int32_t zone_unset_above = 90000;
constexpr int64_t seconds_per_day = 86400;
constexpr int64_t seconds_per_week = 7 * seconds_per_day;
// A year above 37 that is still at most 1900, such as 99, is read by valid() and convert() as
// years since 1900, so "99" means 1999 while "24" becomes 2024.
constexpr int32_t last_short_year = 37;  // two-digit years 0..37 are 2000..2037
constexpr int64_t no_date = -1;
// February is 28 here; month_length() supplies the 29th day.
constexpr int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The table parsedate tries in order, ending at a null pointer; set_dateformats() replaces it, and
// a null table falls back to default_patterns.
const char **pattern_table = default_patterns;

struct Fields {
    int64_t year, month, day, weekday, hour, minute, second, meridian;
    int64_t zone_name;     // minutes west
    int64_t zone_numeric;  // minutes east
    // relative_seconds and relative_months start at zero and are added to by T elements;
    // weekday_count keeps the count of a weekday expression, which complete() tests for 1.
    int64_t relative_seconds, relative_months, weekday_count;
};

// One attempt: the tokens (changed in place by "-" and "+"), the position
// and the fields.
struct Attempt {
    // A per-attempt copy of the tokens, refilled before each pattern, because the '-' and '+'
    // elements rewrite tokens in place.
    Token tokens[max_tokens];
    int count;
    int position;
    Fields fields;
    // Local broken-down time of `now`, used for the fields the text leaves out and as the starting
    // point of relative expressions.
    const struct tm *base;

    // Past the last token this returns an unknown_word token, so lookahead never reads beyond
    // count and no element below accepts it.
    Token at(int offset) const {
        int index = position + offset;
        return index < count ? tokens[index] : Token{unknown_word, 0};
    }
};

// Flags that last for the whole call, not one attempt.
struct CallFlags {
    // Created once per call in parsedate, so neither flag is cleared between patterns.
    bool optional;
    bool relative_matched;
};

// Years divisible by 4 get a 29-day February; a full year (2024) and years since 1900 (124) agree,
// because 1900 is itself divisible by 4. month must be 1..12.
int month_length(int64_t year, int64_t month) {
    return month == 2 && year % 4 == 0 ? 29 : month_lengths[month - 1];
}

template <typename... Classes>
bool is_one_of(int32_t token_class, Classes... classes) {
    return ((token_class == classes) || ...);
}

void zero_unset_time(Fields &fields) {
    if (fields.hour == unset) fields.hour = 0;
    if (fields.minute == unset) fields.minute = 0;
    if (fields.second == unset) fields.second = 0;
}

// Z: a zone name (a standard name may be followed by a daylight word) and
// a numeric offset.
bool match_zone(Attempt &attempt) {
    Token token = attempt.at(0);
    // Returns before consuming anything, so an optional Z that fails leaves the position
    // unchanged.
    if (!is_one_of(token.token_class, standard_zone, daylight_zone, number, signed_number, minus_zero))
        return false;
    Fields &fields = attempt.fields;
    bool named = false;
    if (token.token_class == daylight_zone) {
        // A daylight name with no standard name before it is taken as its value less 60 minutes.
        fields.zone_name = token.value - 60;
        attempt.position++;
        named = true;
    } else if (token.token_class == standard_zone) {
        fields.zone_name = token.value;
        attempt.position++;
        if (attempt.at(0).token_class == daylight_zone) {
            fields.zone_name += attempt.at(0).value;
            attempt.position++;
        }
        named = true;
    }
    // After a name only a signed number is an offset ("GMT+2"); a plain
    // number there is the year of a date written "11:05:30 EST 2024".
    token = attempt.at(0);
    bool offset = is_one_of(token.token_class, signed_number, minus_zero) ||
                  (!named && token.token_class == number);
    if (offset) {
        int64_t value = token.value;
        // Values from -12 to 12 are hours, anything else is hhmm: "+2" gives 120, and "-0530"
        // gives -530, then (-5)*60 + (-30) = -330 minutes, since C++ keeps the sign on both
        // quotient and remainder.
        fields.zone_numeric = value > -13 && value < 13 ? 60 * value : (value / 100) * 60 + value % 100;
        attempt.position++;
    }
    return true;
}

// Days from the base weekday to weekday `target` that a weekday
// expression with count `count` adds.
int64_t weekday_days(int64_t count, int64_t target, int64_t base) {
    // Trace with a base of Wednesday (3) and a target of Monday (1): count -1 gives -2, count 0
    // gives 5, and count 1 gives 5. For a target of Friday (5) the three counts give 2, 2 and 9.
    // Any other count adds no days.
    if (count == -1) return target < base ? -(base - target) : target > base ? target - base : 0;
    if (count == 0) return target > base ? target - base : 7 - (base - target);
    if (count == 1) return target < base ? 7 - (base - target) : target > base ? 7 + (target - base) : 0;
    return 0;
}

// T: a relative expression.
bool match_relative(Attempt &attempt, CallFlags &flags) {
    Token first = attempt.at(0), second = attempt.at(1), third = attempt.at(2);
    int32_t c0 = first.token_class, c1 = second.token_class;
    int64_t x0 = first.value, x1 = second.value;
    // The four shapes, in order, are a number with a seconds or months unit word (the unit's value
    // is the multiplier), a signed count or sign before a weekday, a signed hour:minute offset,
    // and a lone day word.
    bool counted_unit = is_one_of(c0, number, signed_number, minus_zero) && is_one_of(c1, seconds_unit, months_unit);
    bool weekday_expression = is_one_of(c0, signed_number, minus_zero, plus, minus_or_slash) && c1 == weekday;
    bool time_offset = is_one_of(c0, signed_number, minus_zero) && c1 == colon && third.token_class == number;
    bool day_expression = c0 == day_word;
    if (!counted_unit && !weekday_expression && !time_offset && !day_expression) return false;

    Fields &fields = attempt.fields;
    const struct tm &base = *attempt.base;
    // Zeroing here means complete() keeps 00:00:00 for a day or weekday expression given without a
    // clock time; the seconds-unit and offset forms below bring back the base clock.
    zero_unset_time(fields);
    if (c1 == seconds_unit) {
        fields.hour = base.tm_hour;
        fields.minute = base.tm_min;
        fields.second = base.tm_sec;
        // The amount is subtracted instead of added once relative_seconds is already negative.
        fields.relative_seconds += fields.relative_seconds >= 0 ? x0 * x1 : -(x0 * x1);
        // The hour now comes from the 24-hour base clock, so any AM/PM marker read earlier must no
        // longer shift it.
        fields.meridian = unset;
    }
    if (c1 == months_unit) {
        bool forward = fields.relative_months >= 0 && fields.relative_seconds >= 0;
        fields.relative_months += forward ? x0 * x1 : -(x0 * x1);
    }
    if (day_expression) {
        // A day word contributes its value in days and is a single token, so this branch advances
        // by one and returns early.
        fields.relative_seconds += x0 * seconds_per_day;
        attempt.position += 1;
        flags.relative_matched = true;
        return true;
    }
    if (c1 == weekday) {
        int64_t base_weekday = base.tm_wday;
        // The number of weeks starts at a signed count, and is one less when the target is a
        // different weekday and the count is positive. A plus sign on the base's own weekday gives
        // one week, and minus_or_slash gives minus one; weekday_days() then adds the leftover
        // days.
        int64_t weeks = c0 == signed_number ? x0 : 0;
        if (x1 != base_weekday) {
            if (c0 == minus_zero) weeks--;
            if (c0 == signed_number && weeks > 0) weeks--;
        }
        if (x1 == base_weekday && c0 == plus) weeks = 1;
        if (c0 == minus_or_slash) weeks = -1;
        fields.relative_seconds += weeks * seconds_per_week;
        fields.weekday_count = x0;
        fields.relative_seconds += weekday_days(x0, x1, base_weekday) * seconds_per_day;
    }
    if (time_offset) {
        // Zero time fields take the base clock, so the offset is applied to the base time of day.
        if (fields.hour == 0) fields.hour = base.tm_hour;
        if (fields.minute == 0) fields.minute = base.tm_min;
        if (fields.second == 0) fields.second = base.tm_sec;
        int64_t hours = x0, minutes = third.value;
        bool ahead = hours >= 0 && c0 != minus_zero;
        // Assigns rather than adds, replacing earlier relative seconds. For "+1:30" the result is
        // 3600 + 1800 = 5400, and for "-1:30" it is -3600 - 1800 = -5400. With minus_zero the
        // minutes are subtracted too, which is how "-0:30" becomes negative.
        fields.relative_seconds = ahead ? 3600 * hours + 60 * minutes : 3600 * hours - 60 * minutes;
        if (attempt.at(3).token_class == colon && attempt.at(4).token_class == number) {
            int64_t seconds = attempt.at(4).value;
            fields.relative_seconds += ahead ? seconds : -seconds;
            attempt.position += 5;
        } else {
            attempt.position += 3;
        }
    } else {
        // Counted units and weekday expressions are always two tokens.
        attempt.position += 2;
    }
    flags.relative_matched = true;
    return true;
}

// One pattern element; false is a mismatch.
bool match_element(char element, Attempt &attempt, CallFlags &flags) {
    Token seen = attempt.at(0);
    // "-" and "+" turn a signed number into a plain one where it stands.
    auto make_plain = [&](int32_t value) {
        attempt.tokens[attempt.position] = Token{number, value};
        return true;
    };
    Fields &fields = attempt.fields;
    auto consume = [&](int32_t token_class) {
        if (seen.token_class != token_class) return false;
        attempt.position++;
        return true;
    };
    auto take = [&](int32_t token_class, int64_t &field) {
        if (seen.token_class != token_class) return false;
        field = seen.value;
        attempt.position++;
        return true;
    };
    switch (element) {
    case 'A': case 'a': return take(weekday, fields.weekday);
    case 'B': case 'b':
        // A month may be given by name or by number.
        if (seen.token_class != month && seen.token_class != number) return false;
        fields.month = seen.value;
        attempt.position++;
        return true;
    case 'd':
        if (!take(number, fields.day)) return false;
        if (attempt.at(0).token_class == ordinal) attempt.position++;
        // A day given alongside a relative expression therefore means midnight rather than the
        // base's clock time.
        zero_unset_time(fields);
        return true;
    case 'm': return take(number, fields.month);
    case 'H': case 'I': return take(number, fields.hour);
    case 'M': return take(number, fields.minute);
    case 'S': return take(number, fields.second);
    case 'p': return take(meridian, fields.meridian);
    case 'Y': case 'y':
        if (!take(number, fields.year)) return false;
        // The two-digit rule applies to both 'Y' and 'y'.
        if (fields.year <= last_short_year) fields.year += 2000;
        return true;
    case 'Z': case 'z': return match_zone(attempt);
    case 'T': return match_relative(attempt, flags);
    // An element inside brackets that fails consumes nothing and is skipped once. That also ends
    // the optional run, so later elements before ']' must match.
    case '[': flags.optional = true; return true;
    case ']': flags.optional = false; return true;
    case ':': return consume(colon);
    case ',': return consume(comma);
    case '.': return consume(dot_word);
    case '-':
        if (seen.token_class == minus_or_slash) {
            attempt.position++;
            return true;
        }
        if (seen.token_class == minus_zero || (seen.token_class == signed_number && seen.value < 0))
            return make_plain(-seen.value);
        return false;
    case '+':
        if (seen.token_class == plus) {
            attempt.position++;
            return true;
        }
        if (seen.token_class == signed_number && seen.value >= 0) return make_plain(seen.value);
        return false;
    // A space consumes no token; spacing between tokens is left to tokenise().
    case ' ': return true;
    default: return false;
    }
}

// Fills what the text left out from the base time.
void complete(Fields &fields, const struct tm &base, bool relative_matched) {
    if (relative_matched) {
        // With a relative expression and no hour, the time is the base clock's, except that a
        // minute given without an hour zeroes only the seconds. An hour given without a minute
        // means hh:00:00.
        if (fields.hour == unset) {
            fields.hour = base.tm_hour;
            fields.meridian = unset;
            if (fields.minute == unset) {
                fields.minute = base.tm_min;
                if (fields.second == unset) fields.second = base.tm_sec;
            } else {
                fields.second = 0;
            }
        } else {
            if (fields.minute == unset) fields.minute = 0;
            fields.second = 0;
        }
    } else {
        // Without a relative expression, any time part left out is zero.
        zero_unset_time(fields);
    }
    if (fields.month == unset) fields.month = base.tm_mon + 1;
    // Filled as years since 1900, which valid() and convert() accept alongside full years.
    if (fields.year == unset) fields.year = base.tm_year;
    if (fields.weekday == unset) fields.weekday = base.tm_wday;
    if (fields.day == unset) {
        // The weekday is moved within the base's week. Trace a base of Wednesday the 10th with
        // "Monday": 1 - 3 + 10 = 8, and because Monday is earlier in the week and nothing is
        // relative, 7 is added to give the 15th, the next Monday.
        fields.day = fields.weekday - base.tm_wday + base.tm_mday;
        if (fields.relative_seconds == 0 && (fields.weekday_count == 1 || fields.weekday < base.tm_wday))
            fields.day += 7;
        // The month wraps once: a result of 36 in a 31-day December becomes the 5th of January of
        // the next year.
        if (fields.month >= 1 && fields.month <= 12 && fields.day > month_length(fields.year, fields.month)) {
            fields.day -= month_length(fields.year, fields.month);
            if (++fields.month > 12) {
                fields.month = 1;
                fields.year++;
            }
        }
    }
    if (fields.zone_name == unset) fields.zone_name = zone_unset;
    if (fields.zone_numeric == unset) fields.zone_numeric = zone_unset;
}

bool valid(const Fields &fields) {
    if (fields.meridian != unset && fields.hour > 12) return false;
    if (fields.hour > 23 || fields.minute > 59 || fields.second > 59) return false;
    if (fields.month < 1 || fields.month > 12) return false;
    // Years are normalised to years since 1900, and only 0 to 300 (1900 to 2200) or -1 are
    // accepted.
    int64_t year = fields.year > 1900 ? fields.year - 1900 : fields.year;
    if (year > 300 || (year != -1 && year < 0)) return false;
    return fields.day <= month_length(fields.year, fields.month);
}

int64_t floor_divide(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    // Rounds toward minus infinity: floor_divide(-1, 12) is -1, whereas plain division gives 0.
    return value % divisor != 0 && (value < 0) != (divisor < 0) ? quotient - 1 : quotient;
}

// Seconds since 1970 of the fields; local wall time when no zone was given.
int64_t convert(Fields fields) {
    // Seconds past 59 and months past 12 are fine here, because seconds are summed linearly and
    // months are normalised next.
    fields.second += fields.relative_seconds;
    fields.month += fields.relative_months;
    // A month of 14 gives a shift of 1, making February of the next year; a month of 0 gives a
    // shift of -1, making December of the previous year.
    int64_t month_shift = floor_divide(fields.month - 1, 12);
    fields.month -= 12 * month_shift;
    fields.year += month_shift;

    int64_t year = fields.year > 1900 ? fields.year - 1900 : fields.year;
    // Days from 1970 to 1 January of `year` minus one, so that adding the day of the month lands
    // right. For 1 January 1970: (73/4) - 19 = -1, plus 1, gives day 0.
    int64_t days = (year + 3) / 4 - 19 + (year - 70) * 365;
    for (int month = 1; month < fields.month; month++)
        days += month == 2 && (year - 68) % 4 == 0 ? 29 : month_lengths[month - 1];
    days += fields.day;
    int64_t seconds = days * seconds_per_day + fields.hour * 3600 + fields.minute * 60 + fields.second;
    // A positive meridian value is added as hours, except when the hour is 12.
    if (fields.meridian > 0 && fields.hour != 12) seconds += fields.meridian * 3600;

    bool name_set = fields.zone_name <= zone_unset_above;
    bool numeric_set = fields.zone_numeric <= zone_unset_above;
    if (name_set || numeric_set) {
        int64_t name = name_set ? fields.zone_name : 0;
        int64_t numeric = numeric_set ? fields.zone_numeric : 0;
        // UTC is the wall time plus minutes west minus minutes east; "+0200" alone subtracts 7200
        // seconds.
        return seconds + (name - numeric) * 60;
    }
    // With no zone, the wall hour is kept so that if localtime() disagrees after the standard
    // offset is applied, daylight time is assumed and one hour is taken off.
    int64_t wall_hour = floor_divide(seconds, 3600) % 24;
    if (wall_hour < 0) wall_hour += 24;
    seconds += timezone;
    // A result outside 32 bits is returned unchanged, and parsedate rejects it.
    if (seconds < INT32_MIN || seconds > INT32_MAX) return seconds;
    time_t local = (time_t)seconds;
    if (localtime(&local)->tm_hour != wall_hour) seconds -= 3600;
    return seconds;
}

void reset(Fields &fields) {
    // The three relative sums start at 0 because they are added to, not tested for unset.
    fields = Fields{unset, unset, unset, unset, unset, unset, unset, unset, unset, unset, 0, 0, 0};
}

// Runs one pattern over the tokens; true when it consumed them all.
bool run_pattern(const char *pattern, Attempt &attempt, CallFlags &flags) {
    for (; *pattern; pattern++) {
        if (match_element(*pattern, attempt, flags)) continue;
        if (!flags.optional) return false;
        flags.optional = false;
    }
    // A pattern succeeds only when it has consumed every token; leftover tokens make it a
    // mismatch.
    return attempt.position == attempt.count;
}

}  // namespace
}  // namespace dates

using namespace dates;

extern "C" {

time_t parsedate(const char *text, time_t now) {
    if (!text) return (time_t)no_date;
    Token tokens[max_tokens];
    int count = tokenise(text, tokens);
    if (count < 0) return (time_t)no_date;
    // A `now` of -1 stands for the current time.
    if (now == -1) now = time(nullptr);
    struct tm base = *localtime(&now);

    const char **patterns = pattern_table ? pattern_table : default_patterns;
    CallFlags flags{false, false};
    Attempt attempt;
    attempt.base = &base;
    attempt.count = count;
    for (; *patterns; patterns++) {
        // Each pattern starts from the untouched tokens that tokenise() produced.
        memcpy(attempt.tokens, tokens, sizeof(Token) * (size_t)count);
        attempt.position = 0;
        reset(attempt.fields);
        if (!run_pattern(*patterns, attempt, flags)) continue;
        complete(attempt.fields, base, flags.relative_matched);
        // A pattern that matches but gives an impossible date lets the next pattern try.
        if (!valid(attempt.fields)) continue;
        int64_t seconds = convert(attempt.fields);
        // A result outside 32 bits ends the call with no further patterns tried.
        if (seconds < INT32_MIN || seconds > INT32_MAX) return (time_t)no_date;
        return (time_t)seconds;
    }
    return (time_t)no_date;
}

void set_dateformats(const char **table) {
    // Only the pointer is kept, so the table must outlive later calls; null restores
    // default_patterns at lookup.
    pattern_table = table;
}

const char **get_dateformats(void) {
    return pattern_table;
}

}  // extern "C"
