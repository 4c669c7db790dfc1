// mktime: normalise the fields with overflow checks, then find the instant
// whose local breakdown matches, comparing year, month, day, hour, minute
// and second in turn: directly from the zone's offsets, or, in a zone with
// leap seconds, by a search over the 31 value bits of time_t.
#include "time/zone.h"
#include <limits.h>
#include <time.h>

namespace {

constexpr time_t no_match = -1;
constexpr int value_bits = 31;
constexpr int year_base = 1900;
constexpr int epoch_year = 1970;

bool add_overflows(int &value, int64_t amount) {
    int64_t sum = (int64_t)value + amount;
    if (sum < INT_MIN || sum > INT_MAX) return true;
    value = (int)sum;
    return false;
}

// Carries whole units of `low` (base per unit) into `high`.
bool carry(int &high, int &low, int base) {
    int units = low >= 0 ? low / base : -1 - (-1 - low) / base;
    low -= units * base;
    return add_overflows(high, units);
}

int compare_fields(const struct tm &a, const struct tm &b) {
    const int left[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const int right[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    for (int i = 0; i < 6; i++)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

// Brings month and day of month into range, moving the year.
bool normalise_date(struct tm &fields) {
    if (carry(fields.tm_year, fields.tm_mon, 12)) return false;
    int64_t year = (int64_t)fields.tm_year + year_base;
    int64_t day = fields.tm_mday;
    // Whole 400-year cycles first, so a huge day count is quick.
    constexpr int64_t days_per_cycle = 146097;
    if (day > days_per_cycle || day < -days_per_cycle) {
        int64_t cycles = day / days_per_cycle;
        year += cycles * 400;
        day -= cycles * days_per_cycle;
    }
    // The year whose length counts is the one holding the next February.
    while (day <= 0) {
        year--;
        day += zone::is_leap_year(year + (fields.tm_mon > 1 ? 1 : 0)) ? 366 : 365;
    }
    while (day > 366) {
        day -= zone::is_leap_year(year + (fields.tm_mon > 1 ? 1 : 0)) ? 366 : 365;
        year++;
    }
    for (;;) {
        int length = zone::days_in_month(year, fields.tm_mon);
        if (day <= length) break;
        day -= length;
        if (++fields.tm_mon >= 12) {
            fields.tm_mon = 0;
            year++;
        }
    }
    if (year - year_base < INT_MIN || year - year_base > INT_MAX) return false;
    fields.tm_year = (int)(year - year_base);
    fields.tm_mday = (int)day;
    return true;
}

// An earlier instant with a larger offset may show the same wall time.
int64_t earliest_match(int64_t candidate, int32_t offset_east, const struct tm &wanted) {
    const zone::State &state = zone::local_zone();
    int64_t earliest = candidate;
    struct tm seen;
    for (int i = 0; i < state.type_count; i++) {
        int64_t moved = candidate - ((int64_t)state.types[i].offset_east - offset_east);
        if (moved >= earliest || moved < INT32_MIN) continue;
        zone::local_break_down((time_t)moved, seen);
        if (compare_fields(seen, wanted) == 0) earliest = moved;
    }
    return earliest;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (month 1..12), counted in 400-year cycles of 146097 days from March 1 of
// year 0.
int64_t days_since_epoch(int64_t year, int64_t month, int64_t day) {
    constexpr int64_t days_per_cycle = 146097;
    constexpr int64_t march_first_0000_to_epoch = 719468;
    int64_t march_year = month <= 2 ? year - 1 : year;
    int64_t cycle = (march_year >= 0 ? march_year : march_year - 399) / 400;
    int64_t year_of_cycle = march_year - cycle * 400;
    int64_t month_from_march = month > 2 ? month - 3 : month + 9;
    int64_t day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
    int64_t day_of_cycle = year_of_cycle * 365 + year_of_cycle / 4 - year_of_cycle / 100 + day_of_year;
    return cycle * days_per_cycle + day_of_cycle - march_first_0000_to_epoch;
}

// Without leap seconds, an instant that shows `wanted` is the UTC reading of
// `wanted` less the offset of one of the zone's types, so trying each
// offset finds every match, as the search by halves would. Of several, the
// first with the requested flag (any flag when none is requested).
bool search_by_offsets(const struct tm &wanted, int64_t &result) {
    const zone::State &state = zone::local_zone();
    int64_t utc = days_since_epoch((int64_t)wanted.tm_year + year_base, wanted.tm_mon + 1, wanted.tm_mday) *
                      zone::seconds_per_day +
                  wanted.tm_hour * 3600 + wanted.tm_min * 60 + wanted.tm_sec;
    bool found = false;
    for (int i = 0; i < state.type_count; i++) {
        int32_t offset = state.types[i].offset_east;
        bool tried = false;
        for (int j = 0; j < i && !tried; j++) tried = state.types[j].offset_east == offset;
        int64_t candidate = utc - offset;
        if (tried || candidate < INT32_MIN || candidate > INT32_MAX) continue;
        // The candidate shows `wanted` exactly when the type in force then
        // has this offset (the fields are normalised).
        const zone::LocalTimeType &type = state.types[zone::type_at(state, (time_t)candidate)];
        if (type.offset_east != offset) continue;
        if (wanted.tm_isdst >= 0 && type.daylight != wanted.tm_isdst) continue;
        if (!found || candidate < result) result = candidate;
        found = true;
    }
    return found;
}

// The search by halves over the 31 value bits of time_t, comparing the
// local breakdown of each guess with `wanted`; with the leap seconds of the
// zone taken into account by the breakdown itself.
bool search_by_halves(const struct tm &wanted, int64_t &candidate) {
    candidate = 0;
    int bits = value_bits;
    struct tm seen;
    for (;;) {
        zone::local_break_down((time_t)candidate, seen);
        int direction = compare_fields(seen, wanted);
        if (direction != 0) {
            if (bits-- < 0) return false;
            if (bits < 0) candidate--;
            else if (direction > 0) candidate -= (int64_t)1 << bits;
            else candidate += (int64_t)1 << bits;
            if (candidate < INT32_MIN || candidate > INT32_MAX) return false;
            continue;
        }
        if (wanted.tm_isdst < 0 || seen.tm_isdst == wanted.tm_isdst) break;
        // The right time with the wrong type: try the instants that other
        // pairs of types would give.
        const zone::State &state = zone::local_zone();
        bool matched = false;
        for (int same = state.type_count - 1; same >= 0 && !matched; same--) {
            if (state.types[same].daylight != wanted.tm_isdst) continue;
            for (int other = state.type_count - 1; other >= 0 && !matched; other--) {
                if (state.types[other].daylight == wanted.tm_isdst) continue;
                int64_t moved = candidate + state.types[other].offset_east - state.types[same].offset_east;
                if (moved < INT32_MIN || moved > INT32_MAX) continue;
                zone::local_break_down((time_t)moved, seen);
                if (compare_fields(seen, wanted) != 0 || seen.tm_isdst != wanted.tm_isdst) continue;
                candidate = moved;
                matched = true;
            }
        }
        if (!matched) return false;
        break;
    }
    // With no flag asked for, the first of two instants showing the same
    // wall time (the hour repeated when daylight time ends) is the answer,
    // whichever the search happened to meet first.
    if (wanted.tm_isdst < 0) candidate = earliest_match(candidate, seen.tm_gmtoff, wanted);
    return true;
}

// Adds back the seconds set aside and fills the caller's fields.
time_t finish(struct tm &request, int64_t candidate, int saved_seconds, bool &found) {
    int64_t result = candidate + saved_seconds;
    if (result < INT32_MIN || result > INT32_MAX) return no_match;
    zone::local_break_down((time_t)result, request);
    found = true;
    return (time_t)result;
}

// The search for one daylight flag; `found` tells whether it matched.
time_t search(struct tm &request, bool normalise_seconds, bool &found) {
    found = false;
    struct tm wanted = request;
    if (normalise_seconds && carry(wanted.tm_min, wanted.tm_sec, 60)) return no_match;
    if (carry(wanted.tm_hour, wanted.tm_min, 60)) return no_match;
    if (carry(wanted.tm_mday, wanted.tm_hour, 24)) return no_match;
    if (!normalise_date(wanted)) return no_match;

    // Seconds outside 0..59 are set aside and added back at the end.
    int saved_seconds = 0;
    if (wanted.tm_sec < 0 || wanted.tm_sec >= 60) {
        if ((int64_t)wanted.tm_year + year_base < epoch_year) {
            if (add_overflows(wanted.tm_sec, 1 - 60)) return no_match;
            saved_seconds = wanted.tm_sec;
            wanted.tm_sec = 59;
        } else {
            saved_seconds = wanted.tm_sec;
            wanted.tm_sec = 0;
        }
    }

    int64_t candidate = 0;
    bool matched = zone::local_zone().leap_count == 0 ? search_by_offsets(wanted, candidate)
                                                      : search_by_halves(wanted, candidate);
    if (!matched) return no_match;
    return finish(request, candidate, saved_seconds, found);
}

time_t search_both_ways(struct tm &request, bool &found) {
    time_t result = search(request, false, found);
    return found ? result : search(request, true, found);
}

}  // namespace

extern "C" time_t mktime(struct tm *fields) {
    tzset();
    if (fields->tm_isdst > 1) fields->tm_isdst = 1;
    bool found;
    time_t result = search_both_ways(*fields, found);
    if (found) return result;
    if (fields->tm_isdst < 0) fields->tm_isdst = 0;
    // No match with the requested flag: shift by the difference of each
    // pair of types with opposite flags and search again.
    const zone::State &state = zone::local_zone();
    for (int same = state.type_count - 1; same >= 0; same--) {
        if (state.types[same].daylight != fields->tm_isdst) continue;
        for (int other = state.type_count - 1; other >= 0; other--) {
            if (state.types[other].daylight == fields->tm_isdst) continue;
            int shift = state.types[other].offset_east - state.types[same].offset_east;
            int original_seconds = fields->tm_sec;
            if (add_overflows(fields->tm_sec, shift)) continue;
            fields->tm_isdst = !fields->tm_isdst;
            result = search_both_ways(*fields, found);
            if (found) return result;
            fields->tm_sec = original_seconds;
            fields->tm_isdst = !fields->tm_isdst;
        }
    }
    return no_match;
}
