/* Directory streams. */
#ifndef _DIRENT_H
#define _DIRENT_H

#include <sys/types.h>

/* A directory entry as the kernel's directory-reading calls store it. */
struct dirent {
    dev_t d_dev;             /* the entry's volume */
    dev_t d_pdev;            /* the directory's volume */
    ino_t d_ino;             /* the entry's node number */
    ino_t d_pino;            /* the directory's node number */
    unsigned short d_reclen; /* bytes of this record */
    char d_name[258];        /* NUL-terminated */
};

/* A directory stream (288 bytes): the kernel's directory descriptor and the
 * entry that the latest read stored. */
typedef struct {
    int fd;
    struct dirent ent;
} DIR;

#ifdef __cplusplus
extern "C" {
#endif

DIR *opendir(const char *path);
struct dirent *readdir(DIR *directory);
int rewinddir(DIR *directory);
int closedir(DIR *directory);

#ifdef __cplusplus
}
#endif

#endif
