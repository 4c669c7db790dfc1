/* The calendar clock with microseconds. */
#ifndef _SYS_TIME_H
#define _SYS_TIME_H

#include <sys/types.h>

struct timeval {
    time_t tv_sec;
    suseconds_t tv_usec; /* 0..999999 */
};

struct timezone {
    int tz_minuteswest; /* minutes west of Greenwich */
    int tz_dsttime;     /* the daylight-saving type */
};

#ifdef __cplusplus
extern "C" {
#endif

int gettimeofday(struct timeval *value, struct timezone *zone);

#ifdef __cplusplus
}
#endif

#endif
