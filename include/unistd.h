/* POSIX descriptor calls and process basics. */
#ifndef _UNISTD_H
#define _UNISTD_H

#include <sys/types.h>

#define STDIN_FILENO  0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

#ifdef __cplusplus
extern "C" {
#endif

int close(int fd);
ssize_t read(int fd, void *buffer, size_t count);
ssize_t write(int fd, const void *buffer, size_t count);
ssize_t read_pos(int fd, off_t position, void *buffer, size_t count);
ssize_t write_pos(int fd, off_t position, const void *buffer, size_t count);
off_t lseek(int fd, off_t position, int whence);
int ioctl(int fd, int command, ...);
int dup(int fd);
int dup2(int fd, int fd2);
int fsync(int fd);
int sync(void);
int getdtablesize(void);
mode_t umask(mode_t mask);
void _exit(int status) __attribute__((noreturn));

pid_t getpid(void);
pid_t getppid(void);
pid_t getpgrp(void);
uid_t getuid(void);
uid_t geteuid(void);
gid_t getgid(void);
gid_t getegid(void);
int setuid(uid_t uid);
int setgid(gid_t gid);
int setpgid(pid_t pid, pid_t group);
pid_t setsid(void);
pid_t tcgetpgrp(int fd);
int tcsetpgrp(int fd, pid_t group);

#ifdef __cplusplus
}
#endif

#endif
