// The UTC zone is loaded on the first call and kept.
#include "time/zone.h"
#include <time.h>

namespace {
bool utc_loaded;
}

extern "C" struct tm *gmtime(const time_t *when) {
    if (!utc_loaded) {
        utc_loaded = true;
        zone::load_utc(zone::utc_zone());
    }
    struct tm &result = zone::shared_result();
    zone::utc_break_down(*when, result);
    return &result;
}
