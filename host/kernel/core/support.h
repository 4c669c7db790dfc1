// Small freestanding helpers of the kernel: memory and string routines,
// formatted diagnostics, and the kernel's own mutex.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include <stdarg.h>

extern "C" {
void *memcpy(void *destination, const void *source, size_t length);
void *memmove(void *destination, const void *source, size_t length);
void *memset(void *destination, int value, size_t length);
int memcmp(const void *a, const void *b, size_t length);
size_t strlen(const char *text);
}

namespace kernel {

int compare_strings(const char *a, const char *b);
bool starts_with(const char *text, const char *prefix);
// Copies at most capacity - 1 characters and always terminates.
void copy_string(char *destination, const char *source, size_t capacity);

// Minimal formatting for the kernel's own messages: %s %d %u %x %p %c %%.
int format(char *buffer, size_t capacity, const char *pattern, va_list arguments);
void print(int fd, const char *pattern, ...);
// Formats into a buffer (cut to its capacity, always terminated).
int print_to(char *buffer, size_t capacity, const char *pattern, ...);
[[noreturn]] void fatal(const char *pattern, ...);

// A futex mutex for the kernel's tables; threads of a team share them.
// Every one is declared with KERNEL_MUTEX, which gathers them in one
// section, so that a kernel call cut short by a fault on a caller's bad
// address can give back the ones it holds.
class Mutex {
public:
    // Inline where the mutex is free or has no waiter; the holder's frame is
    // that of the function that takes it.
    void lock() {
        int32_t expected = 0;
        if (!__atomic_compare_exchange_n(&state_, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            wait_for_holder();
        holder_frame_ = (uint32_t)__builtin_frame_address(0);
    }
    void unlock() {
        holder_frame_ = 0;
        if (__atomic_exchange_n(&state_, 0, __ATOMIC_RELEASE) == 2) wake_waiter();
    }
    // Gives the mutex back if its holder's lock() frame lies in [low, high):
    // the stack of a kernel call being abandoned.
    void release_if_held_within(uint32_t low, uint32_t high);
    // Frees the mutex in a forked child, where its holder (if any) is a
    // thread that does not exist there.
    void reset_after_fork() { state_ = 0; holder_frame_ = 0; }
private:
    void wait_for_holder();
    void wake_waiter();
    volatile int32_t state_ = 0;  // 0 free, 1 held, 2 held with waiters
    volatile uint32_t holder_frame_ = 0;
};

#define KERNEL_MUTEX(name) __attribute__((section("kernel_mutexes"), used)) kernel::Mutex name

// Gives back every kernel mutex locked by frames in [low, high).
void release_mutexes_held_within(uint32_t low, uint32_t high);
// Frees every kernel mutex (a forked child has only the forking thread).
void reset_mutexes_after_fork();

class MutexHolder {
public:
    explicit MutexHolder(Mutex &mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexHolder() { mutex_.unlock(); }
    MutexHolder(const MutexHolder &) = delete;
    MutexHolder &operator=(const MutexHolder &) = delete;
private:
    Mutex &mutex_;
};

// The value of an environment variable the kernel was started with, or null.
const char *setting(const char *name);
// The host processors the team may run on (at least 1).
int32_t processor_count();
void remember_environment(char **environment);

}  // namespace kernel
