#include "support/locks.h"

void acquire_uninterrupted(sem_ident semaphore) {
    while (acquire_sem(semaphore) == ERR_INTERRUPTED) {}
}

LightLock::LightLock(const char *name) : semaphore(create_sem(0, name)), count(1) {}

LightLock::~LightLock() { delete_sem(semaphore); }

void LightLock::recreate(const char *name) {
    semaphore = create_sem(0, name);
    count = 1;
}

void LightLock::lock() {
    if (atomic_add(&count, -1) <= 0) acquire_uninterrupted(semaphore);
}

void LightLock::unlock() {
    if (atomic_add(&count, 1) < 0) release_sem(semaphore);
}

void CountingLock::lock() {
    if (atomic_add(&count, 1) >= 1) acquire_uninterrupted(semaphore);
}

void CountingLock::unlock() {
    if (atomic_add(&count, -1) > 1) release_sem(semaphore);
}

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
