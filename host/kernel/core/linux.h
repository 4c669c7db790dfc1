// The kernel's only way to the host: raw i386 Linux system calls through
// int $0x80. Results follow Linux: a value in -4095..-1 is -errno.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace host {

enum Number : long {
    nr_exit = 1, nr_read = 3, nr_write = 4, nr_open = 5, nr_close = 6,
    nr_unlink = 10, nr_getpid = 20, nr_sync = 36, nr_kill = 37, nr_dup = 41,
    nr_ioctl = 54, nr_dup2 = 63, nr_getppid = 64, nr_readlink = 85,
    nr_munmap = 91, nr_fsync = 118, nr_clone = 120, nr_mprotect = 125,
    nr_llseek = 140, nr_sched_yield = 158, nr_nanosleep = 162, nr_mremap = 163,
    nr_rt_sigreturn = 173, nr_rt_sigaction = 174, nr_rt_sigprocmask = 175,
    nr_pread64 = 180, nr_pwrite64 = 181, nr_mmap2 = 192, nr_fcntl64 = 221,
    nr_gettid = 224, nr_futex = 240, nr_sched_getaffinity = 242, nr_exit_group = 252,
    nr_clock_gettime = 265, nr_tgkill = 270, nr_openat = 295,
};

// One form per argument count, so that a call loads only the registers it
// uses (a handler that makes a three-argument call saves no ESI or EDI).
inline long call(long nr) {
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(nr) : "memory");
    return result;
}
inline long call(long nr, long a) {
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(nr), "b"(a) : "memory");
    return result;
}
inline long call(long nr, long a, long b) {
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(nr), "b"(a), "c"(b) : "memory");
    return result;
}
inline long call(long nr, long a, long b, long c) {
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(nr), "b"(a), "c"(b), "d"(c) : "memory");
    return result;
}
inline long call(long nr, long a, long b, long c, long d) {
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(nr), "b"(a), "c"(b), "d"(c), "S"(d) : "memory");
    return result;
}
inline long call(long nr, long a, long b, long c, long d, long e) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(nr), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

// Six-argument calls need EBP, which the frame pointer owns; entry.S saves it.
extern "C" long linux_call6(long nr, long a, long b, long c, long d, long e, long f);

inline bool failed(long result) { return (unsigned long)result > (unsigned long)-4096; }

// Linux errno values the kernel looks at by name.
enum Errno { eperm = 1, enoent = 2, eintr = 4, eagain = 11, enomem = 12, eexist = 17, enotdir = 20,
             einval = 22, enosys = 38, eloop = 40, etimedout = 110 };

// open flags
enum : long {
    o_rdonly = 0, o_wronly = 1, o_rdwr = 2, o_creat = 0100, o_excl = 0200,
    o_noctty = 0400, o_trunc = 01000, o_append = 02000, o_nonblock = 04000,
    o_directory = 0200000, o_nofollow = 0400000, o_cloexec = 02000000,
    o_largefile = 0100000,
};
constexpr long at_fdcwd = -100;

// fcntl commands
enum : long { f_dupfd = 0, f_getfd = 1, f_setfd = 2, f_getfl = 3, f_setfl = 4, fd_cloexec = 1 };

// memory
enum : long {
    prot_none = 0, prot_read = 1, prot_write = 2, prot_exec = 4,
    map_shared = 1, map_private = 2, map_fixed = 0x10, map_anonymous = 0x20,
    map_noreserve = 0x4000,
};

// futex
enum : long { futex_wait = 0, futex_wake = 1, futex_private = 128 };

// signals
enum : long { sa_nocldstop = 1, sa_siginfo = 4, sa_onstack = 0x08000000, sa_restart = 0x10000000,
              sa_nodefer = 0x40000000, sa_resethand = (long)0x80000000, sa_restorer = 0x04000000 };
enum : long { sig_block = 0, sig_unblock = 1, sig_setmask = 2 };

struct Timespec { long seconds; long nanoseconds; };

struct SigAction {  // the kernel's struct for rt_sigaction
    void *handler;
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

// The i386 signal context as the host's kernel (or emulator) lays it out.
struct UContext {
    unsigned long flags;
    UContext *link;
    void *stack_pointer;
    int stack_flags;
    size_t stack_size;
    uint32_t gs, fs, es, ds, edi, esi, ebp, esp, ebx, edx, ecx, eax;
    uint32_t trapno, err, eip, cs, eflags, esp_at_signal, ss;
};
static_assert(offsetof(UContext, edi) == 36 && offsetof(UContext, eip) == 76);

inline long write(int fd, const void *data, size_t length) { return call(nr_write, fd, (long)data, (long)length); }
inline long close(int fd) { return call(nr_close, fd); }
inline long gettid() { return call(nr_gettid); }
inline long getpid() { return call(nr_getpid); }
[[noreturn]] inline void exit_group(int status) { for (;;) call(nr_exit_group, status); }
[[noreturn]] inline void exit_thread(int status) { for (;;) call(nr_exit, status); }

inline void *mmap(void *address, size_t length, long protection, long flags, int fd, long page_offset) {
    return (void *)linux_call6(nr_mmap2, (long)address, (long)length, protection, flags, fd, page_offset);
}
inline long munmap(void *address, size_t length) { return call(nr_munmap, (long)address, (long)length); }
inline long mprotect(void *address, size_t length, long protection) { return call(nr_mprotect, (long)address, (long)length, protection); }

inline long futex_wait_on(volatile int32_t *word, int32_t expected, const Timespec *timeout) {
    return call(nr_futex, (long)word, futex_wait | futex_private, expected, (long)timeout);
}
inline long futex_wake_up(volatile int32_t *word, int32_t count) {
    return call(nr_futex, (long)word, futex_wake | futex_private, count);
}

// Futexes in memory other processes map too (no private flag).
inline long futex_wait_shared(volatile int32_t *word, int32_t expected, const Timespec *timeout) {
    return call(nr_futex, (long)word, futex_wait, expected, (long)timeout);
}
inline long futex_wake_shared(volatile int32_t *word, int32_t count) {
    return call(nr_futex, (long)word, futex_wake, count);
}

inline long clock_gettime(int clock, Timespec *out) { return call(nr_clock_gettime, clock, (long)out); }
enum : int { clock_realtime = 0, clock_monotonic = 1 };

}  // namespace host
