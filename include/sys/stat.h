/* File status: the status record, the mode bits, and the calls that read
 * and change a node's status. */
#ifndef _SYS_STAT_H
#define _SYS_STAT_H

#include <sys/types.h>

/* The status record (60 bytes), exchanged with the kernel as it is. */
struct stat {
    dev_t st_dev;       /* the volume's device identifier */
    ino_t st_ino;       /* the node's number on that volume */
    mode_t st_mode;     /* type and permission bits */
    nlink_t st_nlink;
    uid_t st_uid;
    gid_t st_gid;
    off_t st_size;
    dev_t st_rdev;      /* the device a device node stands for */
    int32_t st_blksize; /* preferred transfer size */
    time_t st_atime;    /* last access */
    time_t st_mtime;    /* last modification of the contents */
    time_t st_ctime;    /* last change of the status */
    time_t st_crtime;   /* creation */
};

/* Node types (in S_IFMT) */
#define S_IFMT   0170000
#define S_IFSOCK 0140000
#define S_IFLNK  0120000
#define S_IFREG  0100000
#define S_IFBLK  0060000
#define S_IFDIR  0040000
#define S_IFCHR  0020000
#define S_IFIFO  0010000

#define S_ISSOCK(mode) (((mode) & S_IFMT) == S_IFSOCK)
#define S_ISLNK(mode)  (((mode) & S_IFMT) == S_IFLNK)
#define S_ISREG(mode)  (((mode) & S_IFMT) == S_IFREG)
#define S_ISBLK(mode)  (((mode) & S_IFMT) == S_IFBLK)
#define S_ISDIR(mode)  (((mode) & S_IFMT) == S_IFDIR)
#define S_ISCHR(mode)  (((mode) & S_IFMT) == S_IFCHR)
#define S_ISFIFO(mode) (((mode) & S_IFMT) == S_IFIFO)

/* Permission bits */
#define S_ISUID 04000
#define S_ISGID 02000
#define S_ISVTX 01000
#define S_IRWXU 00700
#define S_IRUSR 00400
#define S_IWUSR 00200
#define S_IXUSR 00100
#define S_IRWXG 00070
#define S_IRGRP 00040
#define S_IWGRP 00020
#define S_IXGRP 00010
#define S_IRWXO 00007
#define S_IROTH 00004
#define S_IWOTH 00002
#define S_IXOTH 00001

/* Fields that _kwstat_ applies, as its mask names them. */
#define WSTAT_MODE  0x01
#define WSTAT_UID   0x02
#define WSTAT_GID   0x04
#define WSTAT_SIZE  0x08
#define WSTAT_ATIME 0x10
#define WSTAT_MTIME 0x20

#ifdef __cplusplus
extern "C" {
#endif

int stat(const char *path, struct stat *status);
int lstat(const char *path, struct stat *status);
int fstat(int fd, struct stat *status);
int chmod(const char *path, mode_t mode);
int mkdir(const char *path, mode_t mode);
int mkfifo(const char *path, mode_t mode);
int mknod(const char *path, mode_t mode, dev_t device);
mode_t umask(mode_t mask);

#ifdef __cplusplus
}
#endif

#endif
