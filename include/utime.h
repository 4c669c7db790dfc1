/* Setting a file's access and modification times. */
#ifndef _UTIME_H
#define _UTIME_H

#include <sys/types.h>

struct utimbuf {
    time_t actime;  /* access time */
    time_t modtime; /* modification time */
};

#ifdef __cplusplus
extern "C" {
#endif

/* Null `times` sets both to the current time. */
int utime(const char *path, const struct utimbuf *times);

#ifdef __cplusplus
}
#endif

#endif
