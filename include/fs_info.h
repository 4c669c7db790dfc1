/* Volumes: which volume a path lies on, the list of mounted volumes and
 * what each one is, and mounting. Native calls: they return a status code
 * or a device identifier, except mount and unmount, which follow the POSIX
 * convention (-1 with errno). */
#ifndef _FS_INFO_H
#define _FS_INFO_H

#include <sys/types.h>

/* Volume information (480 bytes). */
typedef struct fs_info {
    dev_t dev;               /* the volume's device identifier */
    ino_t root;              /* node number of its root directory */
    uint32_t flags;          /* VOLUME_* */
    off_t block_size;
    off_t io_size;           /* preferred transfer size */
    off_t total_blocks;
    off_t free_blocks;
    off_t total_nodes;
    off_t free_nodes;
    char device_name[128];   /* what the volume is made from */
    char volume_name[256];
    char fsh_name[32];       /* the file system's type name, e.g. "vkfs" */
} fs_info;

#define VOLUME_READ_ONLY   0x00000001
#define VOLUME_REMOVABLE   0x00000002
#define VOLUME_PERSISTENT  0x00000004
#define VOLUME_SHARED      0x00000008
#define VOLUME_HAS_ATTRIBUTES 0x00020000
#define VOLUME_HAS_QUERIES 0x00040000

#ifdef __cplusplus
extern "C" {
#endif

/* The device of the volume `path` lies on, or a negative status code. */
dev_t dev_for_path(const char *path);
/* The next mounted volume's device after *cookie (start with 0), or a
 * negative status code when there is none left. */
dev_t next_dev(int32_t *cookie);
int fs_stat_dev(dev_t device, fs_info *info);

int mount(const char *file_system, const char *where, const char *device, uint32_t flags,
          void *parameters, size_t length);
int unmount(const char *where);

#ifdef __cplusplus
}
#endif

#endif
