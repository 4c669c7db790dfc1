#include "support/locks.h"

namespace {

// The pause before a wait that failed is tried again.
constexpr time_usecs retry_pause = 1000;

}  // namespace

// Only success is the lock. An interrupted wait is repeated at once; any
// other failure (a semaphore deleted while the team ends, one that a
// program deleted) is repeated after a pause: the thread waits rather
// than go on as if it held the lock. At the end of a team the waiting
// ends with the team.
void acquire_uninterrupted(sem_ident semaphore) {
    for (;;) {
        status_code result = acquire_sem(semaphore);
        if (result == 0) return;
        if (result != ERR_INTERRUPTED) snooze(retry_pause);
    }
}

// One piece of code for the start and a forked child's re-creation, so
// that the child runs code its parent ran (an emulator then has it
// translated already).
LightLock::LightLock(const char *name) { recreate(name); }

LightLock::~LightLock() { delete_sem(semaphore); }

__attribute__((noinline)) void LightLock::recreate(const char *name) {
    semaphore = create_sem(0, name);
    count = 1;
}

void LightLock::lock() {
    if (atomic_add(&count, -1) <= 0) acquire_uninterrupted(semaphore);
}

void LightLock::unlock() {
    if (atomic_add(&count, 1) < 0) release_sem(semaphore);
}

void CountingLock::wait() { acquire_uninterrupted(semaphore); }

void CountingLock::wake() { release_sem(semaphore); }

void RecursiveLock::initialise(const char *name) {
    base.semaphore = create_sem(0, name);
    base.count = 0;
    owner = -1;
    depth = 0;
}

void RecursiveLock::destroy() { delete_sem(base.semaphore); }

void RecursiveLock::lock() {
    thread_ident caller = find_thread(nullptr);
    if (owner == caller) {
        depth++;
        return;
    }
    base.lock();
    owner = caller;
    depth = 1;
}

void RecursiveLock::unlock() {
    if (--depth > 0) return;
    owner = -1;
    base.unlock();
}
