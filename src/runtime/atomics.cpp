// Atomic arithmetic and spin locks. Addition is one locked exchange-and-add;
// the bit operations are a loop of read, compute and a locked
// compare-and-exchange that repeats if another processor changed the word
// in between. Each returns the word's old value.
#include <native.h>

namespace {

inline bool compare_and_exchange(volatile int32_t *value, int32_t expected, int32_t replacement) {
    int32_t previous;
    asm volatile("lock cmpxchgl %2, %1"
                 : "=a"(previous), "+m"(*value)
                 : "r"(replacement), "0"(expected)
                 : "memory", "cc");
    return previous == expected;
}

template <typename Operation>
int32_t update(volatile int32_t *value, Operation operation) {
    for (;;) {
        int32_t old = *value;
        if (compare_and_exchange(value, old, operation(old))) return old;
    }
}

}  // namespace

extern "C" {

int32_t atomic_add(volatile int32_t *value, int32_t addend) {
    asm volatile("lock xaddl %0, %1" : "+r"(addend), "+m"(*value) : : "memory", "cc");
    return addend;
}

int32_t atomic_and(volatile int32_t *value, int32_t mask) {
    return update(value, [mask](int32_t old) { return old & mask; });
}

int32_t atomic_or(volatile int32_t *value, int32_t mask) {
    return update(value, [mask](int32_t old) { return old | mask; });
}

// Waits reading only, until the word is 0, then tries to set bit 0; a
// non-zero old value means another thread won and the wait starts again.
void acquire_spinlock(volatile int32_t *lock) {
    for (;;) {
        while (*lock != 0) {}
        if (atomic_or(lock, 1) == 0) return;
    }
}

void release_spinlock(volatile int32_t *lock) {
    asm volatile("" ::: "memory");
    *lock = 0;
}

}  // extern "C"
