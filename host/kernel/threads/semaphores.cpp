// Counting semaphores with names, first-come-first-served waiters, relative
// and absolute time-outs, and deletion that wakes every waiter with an error.
//
// Each waiter parks on a word of its own (on its stack) until a release
// grants it the count it asked for, its time runs out, a signal interrupts
// it, or the semaphore is deleted.
#include "core/linux.h"
#include "core/support.h"
#include "threads/threads.h"
#include "threads/timing.h"
#include "records.h"
#include <status.h>

namespace {

enum WaitFlags : uint32_t { can_interrupt = 1, relative_timeout = 8, absolute_timeout = 16 };
enum Grant : int32_t { waiting = 0, granted = 1, deleted = -1 };

struct Waiter {
    int32_t needed;
    volatile int32_t state;
    Waiter *next;
};

struct Semaphore {
    int32_t id;  // 0: slot unused
    char name[32];
    int32_t available;
    int32_t waiting_count;  // sum of what the waiters still need
    int32_t latest_holder;
    Waiter *first, *last;
};

constexpr int32_t max_semaphores = 4096;
Semaphore semaphores[max_semaphores];
uint32_t generations[max_semaphores];
KERNEL_MUTEX(semaphores_lock);

// Ids encode the slot and a generation so a stale id never names a new one.
Semaphore *find(int32_t id) {
    if (id <= 0) return nullptr;
    Semaphore &semaphore = semaphores[(id - 1) % max_semaphores];
    return semaphore.id == id ? &semaphore : nullptr;
}

void enqueue(Semaphore &semaphore, Waiter &waiter) {
    waiter.next = nullptr;
    if (semaphore.last) semaphore.last->next = &waiter; else semaphore.first = &waiter;
    semaphore.last = &waiter;
    semaphore.waiting_count += waiter.needed;
}

void dequeue(Semaphore &semaphore, Waiter &waiter) {
    Waiter **link = &semaphore.first;
    Waiter *previous = nullptr;
    while (*link && *link != &waiter) { previous = *link; link = &(*link)->next; }
    if (!*link) return;
    *link = waiter.next;
    if (semaphore.last == &waiter) semaphore.last = previous;
    semaphore.waiting_count -= waiter.needed;
}

void wake(Waiter &waiter, int32_t state) {
    __atomic_store_n(&waiter.state, state, __ATOMIC_RELEASE);
    host::futex_wake_up(&waiter.state, 1);
}

// Hands the available count to waiters in arrival order.
void grant_waiters(Semaphore &semaphore) {
    while (semaphore.first && semaphore.available >= semaphore.first->needed) {
        Waiter &waiter = *semaphore.first;
        semaphore.available -= waiter.needed;
        dequeue(semaphore, waiter);
        wake(waiter, granted);
    }
}

void fill_info(const Semaphore &semaphore, kernel_sem_info *info) {
    memset(info, 0, sizeof *info);
    info->sem = semaphore.id;
    info->team = (int32_t)host::getpid();
    kernel::copy_string(info->name, semaphore.name, sizeof info->name);
    info->count = semaphore.available - semaphore.waiting_count;
    info->latest_holder = semaphore.latest_holder;
}

// Waits for the waiter's grant until `deadline` (system time; < 0: forever).
int32_t wait_for_grant(Waiter &waiter, int64_t deadline) {
    for (;;) {
        int32_t state = __atomic_load_n(&waiter.state, __ATOMIC_ACQUIRE);
        if (state != waiting) return state == granted ? 0 : ERR_BAD_SEM_ID;
        host::Timespec timeout{};
        host::Timespec *limit = nullptr;
        if (deadline >= 0) {
            int64_t remaining = deadline - kernel::system_time_now();
            if (remaining <= 0) return ERR_TIMED_OUT;
            timeout = {(long)(remaining / 1000000), (long)(remaining % 1000000) * 1000};
            limit = &timeout;
        }
        long result = host::futex_wait_on(&waiter.state, waiting, limit);
        if (result == -host::eintr) return ERR_INTERRUPTED;
        if (result == -host::etimedout) return ERR_TIMED_OUT;
    }
}

}  // namespace

using kernel::MutexHolder;

extern "C" {

int32_t kcall_create_sem(int32_t count, const char *name) {
    if (count < 0) return ERR_BAD_VALUE;
    MutexHolder holder(semaphores_lock);
    for (int32_t slot = 0; slot < max_semaphores; slot++) {
        Semaphore &semaphore = semaphores[slot];
        if (semaphore.id) continue;
        uint32_t generation = ++generations[slot] % (0x7FFFFFFF / max_semaphores);
        memset(&semaphore, 0, sizeof semaphore);
        semaphore.id = (int32_t)(generation * max_semaphores + slot + 1);
        kernel::copy_string(semaphore.name, name ? name : "unnamed semaphore", sizeof semaphore.name);
        semaphore.available = count;
        semaphore.latest_holder = -1;
        return semaphore.id;
    }
    return ERR_NO_MORE_SEMS;
}

int32_t kcall_delete_sem(int32_t id) {
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    while (Waiter *waiter = semaphore->first) {
        dequeue(*semaphore, *waiter);
        wake(*waiter, deleted);
    }
    semaphore->id = 0;
    return 0;
}

int32_t kcall_acquire_sem_etc(int32_t id, int32_t count, uint32_t flags, int64_t timeout) {
    if (count < 1) return ERR_BAD_VALUE;
    int64_t deadline = -1;
    if (flags & relative_timeout) deadline = kernel::system_time_now() + (timeout > 0 ? timeout : 0);
    else if (flags & absolute_timeout) deadline = timeout;

    Waiter waiter{count, waiting, nullptr};
    {
        MutexHolder holder(semaphores_lock);
        Semaphore *semaphore = find(id);
        if (!semaphore) return ERR_BAD_SEM_ID;
        if (!semaphore->first && semaphore->available >= count) {
            semaphore->available -= count;
            semaphore->latest_holder = kernel::current_thread();
            return 0;
        }
        if ((flags & relative_timeout) && timeout <= 0) return ERR_WOULD_BLOCK;
        enqueue(*semaphore, waiter);
    }
    int32_t result = wait_for_grant(waiter, deadline);
    if (result == ERR_TIMED_OUT || result == ERR_INTERRUPTED) {
        {
            MutexHolder holder(semaphores_lock);
            if (waiter.state == granted) return 0;  // granted while giving up
            if (waiter.state == deleted) return ERR_BAD_SEM_ID;
            if (Semaphore *semaphore = find(id)) {
                dequeue(*semaphore, waiter);
                grant_waiters(*semaphore);  // those behind may fit now
            }
        }
        // The interruption may have been a kill of this thread.
        if (result == ERR_INTERRUPTED) kernel::serve_pending_requests();
        return result;
    }
    if (result == 0) {
        MutexHolder holder(semaphores_lock);
        if (Semaphore *semaphore = find(id)) semaphore->latest_holder = kernel::current_thread();
    }
    return result;
}

int32_t kcall_acquire_sem(int32_t id) { return kcall_acquire_sem_etc(id, 1, 0, 0); }

int32_t kcall_release_sem_etc(int32_t id, int32_t count, uint32_t) {
    if (count < 1) return ERR_BAD_VALUE;
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    semaphore->available += count;
    grant_waiters(*semaphore);
    return 0;
}

int32_t kcall_release_sem(int32_t id) { return kcall_release_sem_etc(id, 1, 0); }

int32_t kcall_get_sem_count(int32_t id, int32_t *count) {
    if (!count) return ERR_BAD_VALUE;
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    *count = semaphore->available - semaphore->waiting_count;
    return 0;
}

int32_t kcall__get_sem_info(int32_t id, kernel_sem_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    fill_info(*semaphore, info);
    return 0;
}

int32_t kcall__get_next_sem_info(int32_t, int32_t *cookie, kernel_sem_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    MutexHolder holder(semaphores_lock);
    for (int32_t slot = *cookie; slot < max_semaphores; slot++) {
        if (!semaphores[slot].id) continue;
        fill_info(semaphores[slot], info);
        *cookie = slot + 1;
        return 0;
    }
    return ERR_BAD_VALUE;
}

int32_t kcall_set_sem_owner(int32_t id, int32_t team) {
    MutexHolder holder(semaphores_lock);
    if (!find(id)) return ERR_BAD_SEM_ID;
    return team == (int32_t)host::getpid() ? 0 : ERR_BAD_TEAM_ID;
}

}  // extern "C"
