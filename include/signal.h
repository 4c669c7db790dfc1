/* Signals: the system's numbers, sets and actions. */
#ifndef _SIGNAL_H
#define _SIGNAL_H

#include <sys/types.h>

/* With 32 bits the set covers signals 1 to 32, so SIGKILLTHR (21) is bit 20, the mask 0x100000. */
typedef uint32_t sigset_t;  /* signal n is bit n - 1 */
typedef int sig_atomic_t;
typedef void (*__signal_func_ptr)(int);

#define SIGHUP     1
#define SIGINT     2
#define SIGQUIT    3
#define SIGILL     4
#define SIGCHLD    5
#define SIGABRT    6
#define SIGPIPE    7
#define SIGFPE     8
#define SIGKILL    9
#define SIGSTOP    10
#define SIGSEGV    11
#define SIGCONT    12
#define SIGTSTP    13
#define SIGALRM    14
#define SIGTERM    15
#define SIGTTIN    16
#define SIGTTOU    17
#define SIGUSR1    18
#define SIGUSR2    19
#define SIGWINCH   20
#define SIGKILLTHR 21
/* One past the highest number a sigset_t can hold, so valid signals satisfy 0 < n < NSIG. */
#define NSIG       33

/* Sentinel handler values that are compared by value and never called; SIG_ERR is what signal
   returns on failure. */
#define SIG_DFL ((__signal_func_ptr)0)
#define SIG_IGN ((__signal_func_ptr)1)
#define SIG_ERR ((__signal_func_ptr)-1)

/* sigaction flags */
#define SA_NOCLDSTOP 0x01
#define SA_NOCLDWAIT 0x02
#define SA_RESETHAND 0x04
#define SA_NODEFER   0x08
#define SA_RESTART   0x10
#define SA_ONSTACK   0x20
#define SA_SIGINFO   0x40
#define SA_NOMASK    SA_NODEFER
#define SA_ONESHOT   SA_RESETHAND

/* sigprocmask */
#define SIG_BLOCK   1
#define SIG_UNBLOCK 2
#define SIG_SETMASK 3

struct sigaction {
    __signal_func_ptr sa_handler;
    sigset_t sa_mask;
    int sa_flags;
    void *sa_userdata;
};

#ifdef __cplusplus
extern "C" {
#endif

int raise(int signal);
/* Targets one thread by its 32-bit identifier, where kill takes a pid_t. */
int send_signal(int32_t thread, unsigned int signal);
int sigaction(int signal, const struct sigaction *action, struct sigaction *old_action);
/* how is SIG_BLOCK, SIG_UNBLOCK or SIG_SETMASK; old_set receives the mask in force before the
   change. */
int sigprocmask(int how, const sigset_t *set, sigset_t *old_set);
int sigpending(sigset_t *set);
int sigsuspend(const sigset_t *mask);

/* These take signal numbers, not bit indexes: sigaddset(&s, SIGINT) sets bit 1. */
int sigemptyset(sigset_t *set);
int sigfillset(sigset_t *set);
int sigaddset(sigset_t *set, int signal);
int sigdelset(sigset_t *set, int signal);
int sigismember(const sigset_t *set, int signal);
__signal_func_ptr signal(int signal, __signal_func_ptr handler);
int kill(pid_t target, int signal);

/* Names of signals 0..31, then a null entry. */
extern const char *const sys_siglist[];

#ifdef __cplusplus
}
#endif

#endif
