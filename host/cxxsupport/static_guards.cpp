// The guards of function-scope static objects: the first thread to reach
// one constructs the object while later threads wait for it to finish (or
// to fail with an exception, after which one of them tries again).
//
// The guard is the compiler's 64-bit word: byte 0 is non-zero once the
// object is built (the compiler tests it inline before calling here), byte
// 1 marks a construction in progress, and bytes 4-7 hold the building
// thread. Waiters sleep on one semaphore for all guards and are all woken
// whenever any construction ends.
#include "lock.h"

namespace std {
[[noreturn]] void terminate() noexcept;
}

namespace {

struct Guard {
    uint8_t done;
    uint8_t pending;
    uint8_t unused[2];
    thread_ident builder;
};
static_assert(sizeof(Guard) == 8);

cxxsupport::Lock guards_lock;
sem_ident wake_up = -1;  // made on first wait, under the lock
int32_t waiters;

// With the lock held: wakes every waiter to look at its guard again.
void wake_waiters() {
    if (waiters > 0) release_sem_etc(wake_up, waiters, 0);
    waiters = 0;
}

// With the lock held; returns with it held again.
void wait_for_change() {
    if (wake_up < 0) wake_up = create_sem(0, "c++ static guards");
    bool can_sleep = wake_up >= 0;
    if (can_sleep) waiters++;
    cxxsupport::unlock(guards_lock);
    if (can_sleep) acquire_sem(wake_up);
    else snooze(1000);
    cxxsupport::lock(guards_lock);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int __cxa_guard_acquire(Guard *guard) {
    if (__atomic_load_n(&guard->done, __ATOMIC_ACQUIRE)) return 0;
    thread_ident self = find_thread(nullptr);
    cxxsupport::Holder holder(guards_lock);
    while (!guard->done) {
        if (!guard->pending) {
            guard->pending = 1;
            guard->builder = self;
            return 1;
        }
        // The object's constructor reached its own declaration again.
        if (guard->builder == self) std::terminate();
        wait_for_change();
    }
    return 0;
}

__attribute__((visibility("default"))) void __cxa_guard_release(Guard *guard) {
    cxxsupport::Holder holder(guards_lock);
    guard->pending = 0;
    __atomic_store_n(&guard->done, 1, __ATOMIC_RELEASE);
    wake_waiters();
}

__attribute__((visibility("default"))) void __cxa_guard_abort(Guard *guard) {
    cxxsupport::Holder holder(guards_lock);
    guard->pending = 0;
    wake_waiters();
}

}
