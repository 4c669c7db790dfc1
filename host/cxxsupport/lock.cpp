#include "lock.h"

namespace cxxsupport {
namespace {

constexpr status_code interrupted = (status_code)0x8000000A;

// The lock's semaphore; the first thread to need it creates it, and a
// thread that loses the race to install its own deletes it again.
sem_ident semaphore_of(Lock &lock) {
    sem_ident current = __atomic_load_n(&lock.semaphore, __ATOMIC_ACQUIRE);
    if (current > 0) return current;
    sem_ident made = create_sem(0, "c++ runtime lock");
    if (made < 0) return made;
    sem_ident expected = 0;
    if (__atomic_compare_exchange_n(&lock.semaphore, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return made;
    delete_sem(made);
    return expected;
}

// When no semaphore can be made (the team has run out), the thread tries
// again after a pause rather than losing a wake-up.
sem_ident usable_semaphore(Lock &lock) {
    sem_ident semaphore;
    while ((semaphore = semaphore_of(lock)) < 0) snooze(1000);
    return semaphore;
}

}  // namespace

void lock(Lock &lock) {
    if (atomic_add(&lock.count, 1) < 1) return;
    sem_ident semaphore = usable_semaphore(lock);
    while (acquire_sem(semaphore) == interrupted) {
    }
}

void unlock(Lock &lock) {
    if (atomic_add(&lock.count, -1) > 1) release_sem(usable_semaphore(lock));
}

void destroy(Lock &lock) {
    if (lock.semaphore > 0) delete_sem(lock.semaphore);
    lock.semaphore = 0;
    lock.count = 0;
}

}  // namespace cxxsupport
