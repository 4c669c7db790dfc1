/* Indices: per volume, the values of one attribute over every node that
 * has it, which queries search. "name", "size" and "last_modified" exist on
 * every volume. */
#ifndef _FS_INDEX_H
#define _FS_INDEX_H

#include <fs_attr.h>

/* An index's value type, its size in bytes, its times and owner (28 bytes). */
struct index_info {
    uint32_t type;
    off_t size;
    time_t modification_time;
    time_t creation_time;
    uid_t uid;
    gid_t gid;
};

#ifdef __cplusplus
extern "C" {
#endif

int fs_create_index(dev_t device, const char *name, uint32_t type, uint32_t flags);
int fs_remove_index(dev_t device, const char *name);
int fs_stat_index(dev_t device, const char *name, struct index_info *info);

DIR *fs_open_index_dir(dev_t device);
struct dirent *fs_read_index_dir(DIR *directory);
int fs_rewind_index_dir(DIR *directory);
int fs_close_index_dir(DIR *directory);

#ifdef __cplusplus
}
#endif

#endif
