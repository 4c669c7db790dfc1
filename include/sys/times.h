/* Processor times of the calling thread. */
#ifndef _SYS_TIMES_H
#define _SYS_TIMES_H

#include <sys/types.h>

/* Milliseconds, like clock(). */
struct tms {
    clock_t tms_utime;
    clock_t tms_stime;
    clock_t tms_cutime;
    clock_t tms_cstime;
};

#ifdef __cplusplus
extern "C" {
#endif

/* Milliseconds since the system started. */
clock_t times(struct tms *buffer);

#ifdef __cplusplus
}
#endif

#endif
