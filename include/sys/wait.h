/* Waiting for child teams. The status word: the exit value in the low
 * byte; the number of the signal that ended the child in the second byte;
 * the number of the signal that stopped it in the third. */
#ifndef _SYS_WAIT_H
#define _SYS_WAIT_H

#include <sys/types.h>

#define WNOHANG   0x01
#define WUNTRACED 0x02

#define WEXITSTATUS(status) ((status) & 0xff)
#define WTERMSIG(status)    (((status) >> 8) & 0xff)
#define WSTOPSIG(status)    (((status) >> 16) & 0xff)
#define WIFEXITED(status)   (((status) & ~0xff) == 0)
#define WIFSIGNALED(status) (WTERMSIG(status) != 0)
#define WIFSTOPPED(status)  (WSTOPSIG(status) != 0)

#ifdef __cplusplus
extern "C" {
#endif

pid_t waitpid(pid_t pid, int *status, int options);
pid_t wait(int *status);

#ifdef __cplusplus
}
#endif

#endif
