// The zone state shared by the conversions: what a zone file or a zone text
// describes, loaded into fixed arrays whose limits every loader checks.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <time.h>

namespace zone {

constexpr int max_leap_seconds = 50;
constexpr int max_transitions = 370;
constexpr int max_types = 256;
constexpr int abbreviation_capacity = 66;
constexpr int max_file_characters = 50;
// Zone names and paths are at most this long, with their NUL.
constexpr int name_capacity = 1025;

struct LocalTimeType {
    int32_t offset_east;   // seconds east of UTC
    int32_t daylight;      // 0 or 1
    int32_t abbreviation;  // index into State::characters
    uint8_t first_indicator;
    uint8_t second_indicator;
};

struct LeapSecond {
    time_t when;
    int32_t correction;  // total seconds of correction from `when` on
};

struct State {
    int32_t leap_count;
    int32_t transition_count;
    int32_t type_count;
    int32_t character_count;
    bool transitions_ascending;  // lets the lookup search by halves
    time_t transitions[max_transitions];
    uint8_t transition_types[max_transitions];
    LocalTimeType types[max_types];
    char characters[abbreviation_capacity];
    LeapSecond leaps[max_leap_seconds];
};

// Loads the zone file for `name` (null: the default zone file; a leading
// ":" is skipped). False, with `state` unusable, when the file is missing,
// unreadable or fails a check.
bool load_file(const char *name, State &state);
// Checks and stores the bytes of a zone file.
bool read_zone_data(const unsigned char *data, size_t length, State &state);

// Parses zone text such as "EST5EDT,M3.2.0,M11.1.0". In last-ditch mode the
// whole text (cut to 65 characters) is the name of a zone at offset 0.
bool parse_text(const char *text, State &state, bool last_ditch);

// UTC without any file: one type at offset 0 named "GMT".
void set_plain_utc(State &state);
// The UTC zone: the zone file "GMT", else the text "GMT" in last-ditch mode.
void load_utc(State &state);

// Records that the transition table is complete (sets the search flag).
void finish_transitions(State &state);
// The local-time type in force at `when`.
int type_at(const State &state, time_t when);

// The zone states: the local zone (loaded by tzset) and UTC (by gmtime).
State &local_zone();
State &utc_zone();

// Breaks `when` down with `offset_east` and the zone's leap seconds; sets
// every field but the daylight flag and the zone text.
void break_down(time_t when, int32_t offset_east, const State &state, struct tm &result);
// Converts with the local zone: fields, daylight flag, zone text, and the
// tzname entry of the flag.
void local_break_down(time_t when, struct tm &result);
void utc_break_down(time_t when, struct tm &result);

// Calendar facts.
bool is_leap_year(int64_t year);
int days_in_month(int64_t year, int month);  // month 0..11
constexpr int seconds_per_day = 86400;

// The one broken-down time localtime and gmtime share.
struct tm &shared_result();

}  // namespace zone
