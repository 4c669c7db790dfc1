/* Extended attributes: named, typed values stored on every node, read and
 * written through an open descriptor, and listed like a directory. */
#ifndef _FS_ATTR_H
#define _FS_ATTR_H

#include <sys/types.h>
#include <dirent.h>
#include <stdint.h>

/* Type codes the file system keeps with each value (any other code may be
 * used as well; these are the ones queries compare by their meaning). */
#define ATTR_TYPE_STRING 0x54455854u /* 'TEXT': text, compared as text */
#define ATTR_TYPE_INT32  0x494E3332u /* 'IN32' */
#define ATTR_TYPE_INT64  0x494E3634u /* 'IN64' */
#define ATTR_TYPE_UINT32 0x55493332u /* 'UI32' */
#define ATTR_TYPE_UINT64 0x55493634u /* 'UI64' */
#define ATTR_TYPE_FLOAT  0x464C3332u /* 'FL32' */
#define ATTR_TYPE_DOUBLE 0x464C3634u /* 'FL64' */
#define ATTR_TYPE_TIME   0x54494D45u /* 'TIME': a time_t */
#define ATTR_TYPE_RAW    0x52415720u /* 'RAW ': bytes, compared as bytes */

/* An attribute's type and size in bytes (12 bytes). */
struct attr_info {
    uint32_t type;
    off_t size;
};

#ifdef __cplusplus
extern "C" {
#endif

ssize_t fs_read_attr(int fd, const char *attribute, uint32_t type, off_t position,
                     void *buffer, size_t count);
ssize_t fs_write_attr(int fd, const char *attribute, uint32_t type, off_t position,
                      const void *buffer, size_t count);
int fs_remove_attr(int fd, const char *attribute);
int fs_stat_attr(int fd, const char *attribute, struct attr_info *info);

DIR *fs_open_attr_dir(const char *path);
DIR *fs_fopen_attr_dir(int fd);
struct dirent *fs_read_attr_dir(DIR *directory);
int fs_rewind_attr_dir(DIR *directory);
int fs_close_attr_dir(DIR *directory);

#ifdef __cplusplus
}
#endif

#endif
