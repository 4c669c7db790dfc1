// Calendar arithmetic: a time_t broken down with an offset and the zone's
// leap seconds, the local-time type in force at an instant, and the two
// zone states.
#include "time/zone.h"

namespace zone {
namespace {

constexpr int epoch_year = 1970;
constexpr int epoch_weekday = 4;  // 1970-01-01 was a Thursday
constexpr int year_base = 1900;
constexpr int seconds_per_hour = 3600;
constexpr int seconds_per_minute = 60;
constexpr int days_per_week = 7;
// Both tables are indexed by is_leap_year's result: 0 for a common year, 1 for a leap year.
constexpr int year_lengths[2] = {365, 366};
constexpr int month_lengths[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// The local and UTC zone states, and the one struct tm that localtime and gmtime both return, so
// each call overwrites the last result.
State local_state;
State utc_state;
struct tm shared;

// Leap days from year 1 through the end of `year`.
int64_t leap_days_through(int64_t year) {
    // Example: 2000 gives 500 - 20 + 5 = 485; break_down subtracts two such counts to get the leap
    // days between two years.
    return year / 4 - year / 100 + year / 400;
}

// The correction in force at `when`, and whether `when` is itself an
// inserted leap second (then its seconds field shows 60).
void leap_correction(const State &state, time_t when, int32_t &correction, int &inserted) {
    correction = 0;
    inserted = 0;
    // Scans from the last record back, so the first record at or before `when` sets the
    // correction; with no such record, both outputs stay 0.
    for (int i = state.leap_count - 1; i >= 0; i--) {
        const LeapSecond &leap = state.leaps[i];
        if (when < leap.when) continue;
        if (when == leap.when) {
            inserted = (i == 0 && leap.correction > 0) ||
                       (i > 0 && leap.correction > state.leaps[i - 1].correction);
            // Records one second apart, whose corrections each rise by one, form a run of inserted
            // seconds; the run is counted back to its start.
            while (inserted && i > 0 && state.leaps[i].when == state.leaps[i - 1].when + 1 &&
                   state.leaps[i].correction == state.leaps[i - 1].correction + 1) {
                inserted++;
                i--;
            }
        }
        correction = leap.correction;
        return;
    }
}

}  // namespace

bool is_leap_year(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int64_t year, int month) {
    // The month must be 0..11, because it indexes the table unchecked.
    return month_lengths[is_leap_year(year)][month];
}

State &local_zone() { return local_state; }
State &utc_zone() { return utc_state; }
struct tm &shared_result() { return shared; }

void break_down(time_t when, int32_t offset_east, const State &state, struct tm &result) {
    int32_t correction;
    int inserted;
    leap_correction(state, when, correction, inserted);

    // Division truncates toward zero, so a negative `when` leaves a negative remainder, which the
    // loops move into days. Example: when -1 at offset 0 gives days -1 and rest 86399, which is
    // 23:59:59 on 1969-12-31.
    int64_t days = when / seconds_per_day;
    int64_t rest = when % seconds_per_day + (int64_t)offset_east - correction;
    while (rest < 0) {
        rest += seconds_per_day;
        days--;
    }
    while (rest >= seconds_per_day) {
        rest -= seconds_per_day;
        days++;
    }
    result.tm_hour = (int)(rest / seconds_per_hour);
    rest %= seconds_per_hour;
    result.tm_min = (int)(rest / seconds_per_minute);
    result.tm_sec = (int)(rest % seconds_per_minute) + inserted;

    int weekday = (int)((epoch_weekday + days) % days_per_week);
    // Before 1970 the remainder can be negative: days -10 gives (4 - 10) % 7 = -6, which is
    // corrected to 1, a Monday.
    result.tm_wday = weekday < 0 ? weekday + days_per_week : weekday;

    // Jump by whole years, then correct by the leap days skipped.
    int64_t year = epoch_year;
    // A guess can overshoot by the leap days it skips, and then the loop runs again. Example: days
    // 1095 guesses 1973 and subtracts 1096, leaving -1; the next pass guesses 1972 and adds back
    // 366, giving day 365 of 1972, December 31.
    while (days < 0 || days >= year_lengths[is_leap_year(year)]) {
        int64_t guess = year + days / 365 - (days < 0 ? 1 : 0);
        days -= (guess - year) * 365 + leap_days_through(guess - 1) - leap_days_through(year - 1);
        year = guess;
    }
    result.tm_year = (int)(year - year_base);
    result.tm_yday = (int)days;
    const int *lengths = month_lengths[is_leap_year(year)];
    int month = 0;
    while (days >= lengths[month]) days -= lengths[month++];
    result.tm_mon = month;
    result.tm_mday = (int)days + 1;
    result.tm_gmtoff = offset_east;
}

void finish_transitions(State &state) {
    // type_at reads this flag to choose the binary search, so it must be recomputed whenever the
    // transitions change.
    state.transitions_ascending = true;
    for (int i = 1; i < state.transition_count; i++)
        if (state.transitions[i] < state.transitions[i - 1]) state.transitions_ascending = false;
}

int type_at(const State &state, time_t when) {
    if (state.transition_count == 0 || when < state.transitions[0]) {
        // Before any transition: the first standard type.
        for (int i = 0; i < state.type_count; i++)
            if (!state.types[i].daylight) return i;
        return 0;
    }
    // The first transition after `when`; the one before it is in force.
    int after;
    if (state.transitions_ascending) {
        // The search starts at 1 because `when` is already at or after transitions[0]. Example:
        // transitions 10, 20, 30 and when 25 end with low 2, so the type of transition 20 applies.
        int low = 1, high = state.transition_count;
        while (low < high) {
            int middle = low + (high - low) / 2;
            if (when < state.transitions[middle]) high = middle;
            else low = middle + 1;
        }
        after = low;
    } else {
        after = 1;
        while (after < state.transition_count && when >= state.transitions[after]) after++;
    }
    return state.transition_types[after - 1];
}

void local_break_down(time_t when, struct tm &result) {
    const State &state = local_state;
    const LocalTimeType &type = state.types[type_at(state, when)];
    break_down(when, type.offset_east, state, result);
    result.tm_isdst = type.daylight;
    // tm_zone and tzname point into the state's abbreviation text and do not copy it; the daylight
    // flag picks tzname's slot.
    char *abbreviation = const_cast<char *>(&state.characters[type.abbreviation]);
    result.tm_zone = abbreviation;
    tzname[type.daylight ? 1 : 0] = abbreviation;
}

void utc_break_down(time_t when, struct tm &result) {
    break_down(when, 0, utc_state, result);
    result.tm_isdst = 0;
    result.tm_zone = utc_state.characters;
}

}  // namespace zone
