/* Included first (-include) in the tessera build of sqlite3 only: names the
 * amalgamation refers to in code no configuration switch removes, which this
 * system does not have.
 *
 * Record locks. The unix file layer's POSIX-lock methods are always
 * compiled; the build makes "unix-dotfile" the default file layer, which
 * locks with a lock directory (mkdir/rmdir) and never reaches them. The
 * constants and the structure only let that code compile; the command
 * values are ones fcntl answers with EINVAL, should anything pass them.
 *
 * fchmod: the file layer calls it only to undo the creation mask on a new,
 * empty file whose permissions came out other than asked for, and ignores
 * the result. Here it fails with ENOSYS and the file keeps the mask's
 * permissions.
 *
 * utimes: the shell's writefile() sets a written file's times with it; it
 * is passed whole seconds, so utime does the same job. */
#ifndef TESSERA_SQLITE3_SYSTEM_H
#define TESSERA_SQLITE3_SYSTEM_H

#include <errno.h>
#include <fcntl.h>
#include <sys/time.h>
#include <sys/types.h>
#include <utime.h>

#define F_GETLK  0x1000
#define F_SETLK  0x2000
#define F_RDLCK  1
#define F_WRLCK  2
#define F_UNLCK  3

struct flock {
    short l_type;
    short l_whence;
    off_t l_start;
    off_t l_len;
    pid_t l_pid;
};

static inline int fchmod(int fd, mode_t mode) {
    (void)fd;
    (void)mode;
    errno = ENOSYS;
    return -1;
}

static inline int utimes(const char *path, const struct timeval times[2]) {
    struct utimbuf seconds;
    if (!times) return utime(path, 0);
    seconds.actime = times[0].tv_sec;
    seconds.modtime = times[1].tv_sec;
    return utime(path, &seconds);
}

#endif
