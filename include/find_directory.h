/* The system's standard directories: find_directory maps a directory kind
 * to its path and can create it. A native call: the result is a status
 * code and errno is not set. */
#ifndef _FIND_DIRECTORY_H
#define _FIND_DIRECTORY_H

#include <native.h>
#include <sys/types.h>

/* Directory kinds: the thousands digit is the group, the rest an index. */
enum {
    /* On a given volume (or the boot volume). */
    DIRECTORY_VOLUME_DESKTOP = 0,
    DIRECTORY_VOLUME_TRASH = 1,
    /* The system's own directories on the boot volume. */
    DIRECTORY_SYSTEM_ROOT = 1000,
    DIRECTORY_SYSTEM = 1001,
    DIRECTORY_SYSTEM_ADDONS = 1002,
    DIRECTORY_SYSTEM_BOOT = 1003,
    DIRECTORY_SYSTEM_FONTS = 1004,
    DIRECTORY_SYSTEM_LIB = 1005,
    DIRECTORY_SYSTEM_SERVERS = 1006,
    DIRECTORY_SYSTEM_APPS = 1007,
    DIRECTORY_SYSTEM_BIN = 1008,
    DIRECTORY_SYSTEM_ETC = 1009,
    DIRECTORY_SYSTEM_DOCUMENTATION = 1010,
    DIRECTORY_SYSTEM_PREFERENCES = 1011,
    /* Shared by every user. */
    DIRECTORY_COMMON_ROOT = 2000,
    DIRECTORY_COMMON_CONFIG = 2001,
    DIRECTORY_COMMON_ADDONS = 2002,
    DIRECTORY_COMMON_BOOT = 2003,
    DIRECTORY_COMMON_FONTS = 2004,
    DIRECTORY_COMMON_LIB = 2005,
    DIRECTORY_COMMON_SERVERS = 2006,
    DIRECTORY_COMMON_BIN = 2007,
    DIRECTORY_COMMON_ETC = 2008,
    DIRECTORY_COMMON_DOCUMENTATION = 2009,
    DIRECTORY_COMMON_SETTINGS = 2010,
    DIRECTORY_COMMON_DEVELOP = 2011,
    DIRECTORY_COMMON_LOG = 2012,
    DIRECTORY_COMMON_SPOOL = 2013,
    DIRECTORY_COMMON_TMP = 2014,
    DIRECTORY_COMMON_VAR = 2015,
    /* The user's own. */
    DIRECTORY_USER_ROOT = 3000,
    DIRECTORY_USER_CONFIG = 3001,
    DIRECTORY_USER_ADDONS = 3002,
    DIRECTORY_USER_BOOT = 3003,
    DIRECTORY_USER_FONTS = 3004,
    DIRECTORY_USER_LIB = 3005,
    DIRECTORY_USER_SETTINGS = 3006,
    DIRECTORY_USER_VK = 3007,
    /* Applications. */
    DIRECTORY_APPS = 4000,
    DIRECTORY_PREFERENCES = 4001
};

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the path of directory `kind` into `buffer` (`size` bytes); with
 * `create` true, makes the directory and every missing parent (mode 0755).
 * `volume` matters only for the per-volume kinds; negative means the boot
 * volume. 0 or a negative status code. */
#ifdef __cplusplus
status_code find_directory(int32_t kind, dev_t volume, bool create, char *buffer, int32_t size);
#else
status_code find_directory(int32_t kind, dev_t volume, _Bool create, char *buffer, int32_t size);
#endif

#ifdef __cplusplus
}
#endif

#endif
