// Choosing the local zone: TZ, else the kernel's zone name, else the
// default zone; the name last loaded is remembered so that an unchanged
// name costs one comparison. Sets tzname, timezone and daylight.
#include "kernel/syscalls.h"
#include "time/zone.h"
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

char wild_abbreviation[] = "WILDABBR";

enum class Remembered { none = 0, name = 1, default_zone = -1 };

Remembered remembered = Remembered::none;
char remembered_name[zone::name_capacity];

void set_globals(const zone::State &state) {
    tzname[0] = tzname[1] = wild_abbreviation;
    daylight = 0;
    timezone = 0;
    char *characters = const_cast<char *>(state.characters);
    for (int i = 0; i < state.type_count; i++) {
        const zone::LocalTimeType &type = state.types[i];
        tzname[type.daylight ? 1 : 0] = characters + type.abbreviation;
        if (type.daylight) daylight = 1;
        if (i == 0 || !type.daylight) timezone = -type.offset_east;
    }
    for (int i = 0; i < state.transition_count; i++) {
        const zone::LocalTimeType &type = state.types[state.transition_types[i]];
        tzname[type.daylight ? 1 : 0] = characters + type.abbreviation;
    }
}

// No zone name at all: the default zone link, else "Factory", else UTC;
// once, until a name turns up again.
void load_default_zone() {
    if (remembered == Remembered::default_zone) return;
    remembered = Remembered::default_zone;
    zone::State &state = zone::local_zone();
    if (!zone::load_file(nullptr, state) && !zone::load_file("Factory", state)) zone::load_utc(state);
    set_globals(state);
}

void load_named_zone(const char *name) {
    zone::State &state = zone::local_zone();
    if (!*name) {
        zone::set_plain_utc(state);
    } else if (!zone::load_file(name, state)) {
        if (name[0] == ':' || !zone::parse_text(name, state, false)) zone::load_utc(state);
    }
    set_globals(state);
}

}  // namespace

extern "C" {

char *tzname[2] = {wild_abbreviation, wild_abbreviation};
long timezone = 0;
int daylight = 0;

void tzset(void) {
    const char *name = getenv("TZ");
    char kernel_name[zone::name_capacity];
    if (!name) {
        if (_kget_tzfilename_(kernel_name, sizeof kernel_name) != 0) {
            load_default_zone();
            return;
        }
        kernel_name[sizeof kernel_name - 1] = 0;
        name = kernel_name;
    }
    if (remembered == Remembered::name && strcmp(remembered_name, name) == 0) return;
    size_t length = strlen(name);
    if (length < sizeof remembered_name) {
        memcpy(remembered_name, name, length + 1);
        remembered = Remembered::name;
    } else {
        remembered = Remembered::none;
    }
    load_named_zone(name);
}

}  // extern "C"
