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

/* Time zones: the local zone comes from TZ, else the system's zone. */
extern char *tzname[2];  /* standard and daylight abbreviations */
extern long timezone;    /* seconds west of UTC of standard time */
extern int daylight;     /* non-zero when the zone has daylight time */
void tzset(void);
/* Makes `name` the system's zone; 0, or -1 with errno (or a negative code
 * when the settings directory is not available). */
int set_timezone(const char *name);

/* Calendar conversion. localtime and gmtime share one result. */
struct tm *localtime(const time_t *when);
struct tm *gmtime(const time_t *when);
time_t mktime(struct tm *fields);
char *asctime(const struct tm *fields);
char *ctime(const time_t *when);
double difftime(time_t later, time_t earlier);
size_t strftime(char *buffer, size_t size, const char *format, const struct tm *fields);

#ifdef __cplusplus
}
#endif

#endif
