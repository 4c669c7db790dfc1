/* Device requests: ioctl, also declared by <unistd.h>. The terminal
 * driver's request codes are in <termios.h>. */
#ifndef _SYS_IOCTL_H
#define _SYS_IOCTL_H

#ifdef __cplusplus
extern "C" {
#endif

int ioctl(int fd, int command, ...);

#ifdef __cplusplus
}
#endif

#endif
