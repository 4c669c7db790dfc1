// The library's sleeping locks. Each is a counter changed atomically that
// decides whether its kernel semaphore must be touched at all, so taking or
// giving an uncontended lock is one locked instruction and no system call.
#pragma once
#include <native.h>

// Counts down from 1: 1 free, lower values held, each unit below 0 a waiter.
class LightLock {
public:
    explicit LightLock(const char *name);
    ~LightLock();
    void lock();
    void unlock();
    // A forked child: a new semaphore and a free count, whatever the copy
    // held (its holder may be a thread the child does not have).
    void recreate(const char *name);

    sem_ident semaphore;
    int32_t count;
};
static_assert(sizeof(LightLock) == 8);

// One locked exchange-and-add, the step of atomic_add, written in place so
// that taking and giving a free lock are no call at all.
inline int32_t locked_exchange_add(volatile int32_t *value, int32_t addend) {
    asm volatile("lock xaddl %0, %1" : "+r"(addend), "+m"(*value) : : "memory", "cc");
    return addend;
}

// Counts up from 0: the holder plus the waiters. Used by the heap.
struct CountingLock {
    sem_ident semaphore;
    int32_t count;

    void lock() {
        if (__builtin_expect(locked_exchange_add(&count, 1) >= 1, 0)) wait();
    }
    void unlock() {
        if (__builtin_expect(locked_exchange_add(&count, -1) > 1, 0)) wake();
    }

    // The semaphore's part, when another thread holds the lock or waits.
    void wait();
    void wake();
};
static_assert(sizeof(CountingLock) == 8);

// The counting lock made recursive for its owner thread (the add-on lock).
struct RecursiveLock {
    CountingLock base;
    thread_ident owner;  // -1 when free
    int32_t depth;

    void initialise(const char *name);
    void destroy();
    void lock();
    void unlock();
};

// Acquires a semaphore, repeating the wait while the kernel reports it as
// interrupted, so an interrupted wait never counts as holding the lock.
void acquire_uninterrupted(sem_ident semaphore);
