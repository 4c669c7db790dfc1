/* Opening files and controlling descriptors. */
#ifndef _FCNTL_H
#define _FCNTL_H

#include <sys/types.h>

/* The access mode is a two-bit value, not a set of flags: O_RDONLY is 0, so test it as (flags &
   O_ACCMODE) == O_RDONLY. */
#define O_RDONLY    0x0000
#define O_WRONLY    0x0001
#define O_RDWR      0x0002
#define O_ACCMODE   0x0003
#define O_CLOEXEC   0x0040
#define O_NONBLOCK  0x0080
#define O_EXCL      0x0100
#define O_CREAT     0x0200
#define O_TRUNC     0x0400
#define O_APPEND    0x0800
#define O_NOCTTY    0x1000
#define O_NOFOLLOW  0x2000
#define O_DIRECTORY 0x4000
#define O_TEXT      0x8000  /* no meaning: every file is binary */
#define O_BINARY    0

/* fcntl commands */
#define F_DUPFD   0x0001
#define F_GETFD   0x0002
#define F_SETFD   0x0004
#define F_GETFL   0x0008
#define F_SETFL   0x0010
/* FD_CLOEXEC is the descriptor flag of F_GETFD and F_SETFD, distinct from O_CLOEXEC (0x0040) among
   the open flags. */
#define FD_CLOEXEC 1

#ifdef __cplusplus
extern "C" {
#endif

int open(const char *path, int flags, ...);
int creat(const char *path, mode_t mode);
int fcntl(int fd, int command, ...);

#ifdef __cplusplus
}
#endif

#endif
