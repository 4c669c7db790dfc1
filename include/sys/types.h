/* Basic POSIX types of the system. */
#ifndef _SYS_TYPES_H
#define _SYS_TYPES_H

#include <stddef.h>
#include <stdint.h>

typedef int32_t ssize_t;
typedef int64_t off_t;
typedef uint32_t mode_t;
typedef int32_t pid_t;
typedef uint32_t uid_t;
typedef uint32_t gid_t;
typedef int32_t dev_t;
typedef int64_t ino_t;
typedef uint32_t nlink_t;
/* time_t and clock_t are signed 32-bit; clock_t's milliseconds reach 2^31 - 1 after about 24.8
   days. */
typedef int32_t time_t;
typedef int32_t clock_t;
typedef int32_t useconds_t;
typedef int32_t suseconds_t;

#endif
