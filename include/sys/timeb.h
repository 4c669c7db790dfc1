/* The calendar clock with milliseconds and the zone. */
#ifndef _SYS_TIMEB_H
#define _SYS_TIMEB_H

#include <sys/types.h>

struct timeb {
    time_t time;
    unsigned short millitm; /* 0..999 */
    short timezone;         /* minutes west of Greenwich */
    short dstflag;          /* the daylight-saving type */
};

#ifdef __cplusplus
extern "C" {
#endif

int ftime(struct timeb *buffer);

#ifdef __cplusplus
}
#endif

#endif
