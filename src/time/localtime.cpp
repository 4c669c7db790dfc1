/*
 * Refreshes the zone with tzset, then fills the one shared struct tm, which the next localtime or
 * gmtime call overwrites.
 */
#include "time/zone.h"
#include <time.h>

extern "C" struct tm *localtime(const time_t *when) {
    tzset();
    struct tm &result = zone::shared_result();
    zone::local_break_down(*when, result);
    return &result;
}
