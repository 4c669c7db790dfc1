/* Calendar time and processor time. */
#ifndef _TIME_H
#define _TIME_H

#include <sys/types.h>

/* clock() counts milliseconds. */
#define CLOCKS_PER_SEC 1000

/* Broken-down time: the nine ISO C fields, then the offset east of UTC in
 * seconds and the zone's abbreviation. */
struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;
    int tm_year;
    int tm_wday;
    int tm_yday;
    int tm_isdst;
    int tm_gmtoff;
    char *tm_zone;
};

#ifdef __cplusplus
extern "C" {
#endif

time_t time(time_t *result);
clock_t clock(void);
/* Sets the system's clock; only the super-user may. */
int stime(const time_t *seconds);

#ifdef __cplusplus
}
#endif

#endif
