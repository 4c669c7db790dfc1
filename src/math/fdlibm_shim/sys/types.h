/* Build-time shim for the fdlibm sources: the system's types plus the
 * fixed-width names those sources spell with two underscores. */
#ifndef _TESSERA_FDLIBM_SYS_TYPES_H
#define _TESSERA_FDLIBM_SYS_TYPES_H
#include_next <sys/types.h>
#include <stdint.h>
typedef int32_t __int32_t;
typedef uint32_t __uint32_t;
typedef int64_t __int64_t;
typedef uint64_t __uint64_t;
#endif
