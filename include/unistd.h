/* POSIX descriptor calls and process basics. */
#ifndef _UNISTD_H
#define _UNISTD_H

#include <sys/types.h>

/* The POSIX.1 (1990) interface: processes, signals, terminals, files; no
 * POSIX threads. */
#define _POSIX_VERSION 199009L

/* Descriptors 0, 1 and 2 are standard input, standard output and standard error. */
#define STDIN_FILENO  0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

/* Values of lseek's whence: the position counts from the start of the file, from the current
   offset or from the end. */
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

/* access() modes */
#define F_OK 0
/* The access modes are bits, so R_OK | W_OK is 6; F_OK, which is 0, asks only whether the path
   exists. */
#define X_OK 1
#define W_OK 2
#define R_OK 4

/* sysconf() names */
#define _SC_ARG_MAX     15
/* The sysconf names run 15 to 24 and the pathconf names run 1 to 8 plus 25, so no value appears in
   both sets. */
#define _SC_CHILD_MAX   16
#define _SC_CLK_TCK     17
#define _SC_JOB_CONTROL 18
#define _SC_NGROUPS_MAX 19
#define _SC_OPEN_MAX    20
#define _SC_SAVED_IDS   21
#define _SC_STREAM_MAX  22
#define _SC_TZNAME_MAX  23
#define _SC_VERSION     24

/* pathconf() and fpathconf() names */
#define _PC_CHOWN_RESTRICTED 1
#define _PC_MAX_CANON        2
#define _PC_MAX_INPUT        3
#define _PC_NAME_MAX         4
#define _PC_NO_TRUNC         5
#define _PC_PATH_MAX         6
#define _PC_PIPE_BUF         7
#define _PC_VDISABLE         8
#define _PC_LINK_MAX         25

#ifdef __cplusplus
extern "C" {
#endif

int close(int fd);
ssize_t read(int fd, void *buffer, size_t count);
ssize_t write(int fd, const void *buffer, size_t count);
/* These forms of read and write take the file position as an argument; the position is a 64-bit
   off_t, while the byte count returned fits ssize_t's 32 bits. */
ssize_t read_pos(int fd, off_t position, void *buffer, size_t count);
ssize_t write_pos(int fd, off_t position, const void *buffer, size_t count);
off_t lseek(int fd, off_t position, int whence);
/* Takes a request and its argument; the terminal requests of termios.h pass a struct termios or
   struct winsize pointer. */
int ioctl(int fd, int command, ...);
int dup(int fd);
int dup2(int fd, int fd2);
int fsync(int fd);
int sync(void);
int getdtablesize(void);
mode_t umask(mode_t mask);

/* paths */
int chdir(const char *path);
char *getcwd(char *buffer, size_t size);
int access(const char *path, int mode);
int link(const char *existing, const char *path);
int symlink(const char *target, const char *path);
ssize_t readlink(const char *path, char *buffer, size_t size);
int unlink(const char *path);
int rmdir(const char *path);
int chown(const char *path, uid_t owner, gid_t group);
int fchown(int fd, uid_t owner, gid_t group);
int truncate(const char *path, off_t size);
int ftruncate(int fd, off_t size);
/* The noreturn attribute lets the compiler treat code after a call as unreachable. */
void _exit(int status) __attribute__((noreturn));

/* Command-line options (getopt.h has the long forms). */
extern char *optarg;
/* getopt keeps state across calls: optind indexes the next argv element, optarg points at the
   current option's argument, optopt holds an unrecognized option character, and a zero opterr
   silences its messages. */
extern int optind;
extern int opterr;
extern int optopt;
int getopt(int argc, char *const *argv, const char *optstring);

/* The traditional DES password hash, in a buffer the next call overwrites. */
char *crypt(const char *key, const char *salt);

pid_t getpid(void);

/* Process control. */
pid_t fork(void);
int atfork(void (*handler)(void));
int execve(const char *path, char *const argv[], char *const envp[]);
int execv(const char *path, char *const argv[]);
int execvp(const char *file, char *const argv[]);
int exect(const char *path, char *const argv[]);
int execl(const char *path, const char *first, ...);
int execle(const char *path, const char *first, ...);
int execlp(const char *file, const char *first, ...);
/* fds[0] receives the read end and fds[1] the write end. */
int pipe(int fds[2]);
unsigned int alarm(unsigned int seconds);
unsigned int sleep(unsigned int seconds);
int pause(void);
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
int getgroups(int size, gid_t *list);
char *getlogin(void);

/* Terminals. */
int isatty(int fd);
char *ttyname(int fd);

/* Configuration values. */
long sysconf(int name);
/* These take the _PC_ names above; sysconf takes the _SC_ names. */
long pathconf(const char *path, int name);
long fpathconf(int fd, int name);

#ifdef __cplusplus
}
#endif

#endif
