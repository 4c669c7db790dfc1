// Counting semaphores with names, first-come-first-served waiters, relative
// and absolute time-outs, and deletion that wakes every waiter with an error.
//
// A waiter (on its thread's stack) is queued on the semaphore and waits
// with the kernel's one wait (threads/waiting.h) until a release grants it
// the count it asked for, its time runs out, it is killed or a signal
// interrupts it, or the semaphore is deleted. A grant hands the count to
// the waiter directly, so a waiter never competes with later arrivals.
#include "core/linux.h"
#include "core/support.h"
#include "threads/thread_table.h"
#include "threads/waiting.h"
#include "threads/timing.h"
#include "records.h"
#include <status.h>

namespace {

enum WaitFlags : uint32_t { can_interrupt = 1, relative_timeout = 8, absolute_timeout = 16 };
enum Grant : int32_t { waiting = 0, granted = 1, deleted = -1 };

struct Waiter {
    int32_t needed;
    volatile int32_t state;
    kernel::Thread *thread;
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
// One past the highest slot ever used (slots are taken lowest first).
int32_t semaphores_end;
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

// Threads to wake once the semaphores' lock is given back, so that a woken
// thread does not find the lock still held by its waker (which would cost
// both of them host calls).
class Wakes {
public:
    Wakes() = default;
    Wakes(const Wakes &) = delete;
    ~Wakes() {
        for (int i = 0; i < count_; i++) kernel::wake(*threads_[i]);
    }
    void add(kernel::Thread &thread) {
        if (count_ < capacity) threads_[count_++] = &thread;
        else kernel::wake(thread);
    }
private:
    static constexpr int capacity = 16;
    kernel::Thread *threads_[capacity];
    int count_ = 0;
};

void wake(Waiter &waiter, int32_t state, Wakes &wakes) {
    kernel::Thread &thread = *waiter.thread;
    __atomic_store_n(&waiter.state, state, __ATOMIC_RELEASE);
    wakes.add(thread);
}

// Hands the available count to waiters in arrival order; the waiter wakes
// holding it and needs the semaphore's lock no more.
void grant_waiters(Semaphore &semaphore, Wakes &wakes) {
    while (semaphore.first && semaphore.available >= semaphore.first->needed) {
        Waiter &waiter = *semaphore.first;
        semaphore.available -= waiter.needed;
        semaphore.latest_holder = waiter.thread->id;
        dequeue(semaphore, waiter);
        wake(waiter, granted, wakes);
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

// Waits for the waiter's grant until `deadline`.
int32_t wait_for_grant(kernel::Thread &self, Waiter &waiter, int64_t deadline) {
    int32_t status = kernel::wait_for(
        self, [&waiter] { return __atomic_load_n(&waiter.state, __ATOMIC_ACQUIRE) != waiting; }, deadline,
        kernel::ends_on_signal);
    if (status < 0) return status;
    return waiter.state == granted ? 0 : ERR_BAD_SEM_ID;
}

constexpr int name_capacity = 32;

}  // namespace

using kernel::MutexHolder;

namespace kernel {
Mutex &semaphore_table_mutex() { return semaphores_lock; }

// In a forked child the waiters (threads of the parent) are gone; the
// counts stay as they were.
void forget_semaphore_waiters_after_fork() {
    // Only slots with waiters are written: a page the child does not write
    // stays shared with the parent.
    for (int32_t slot = 0; slot < semaphores_end; slot++) {
        Semaphore &semaphore = semaphores[slot];
        if (!semaphore.first && !semaphore.last && !semaphore.waiting_count) continue;
        semaphore.first = semaphore.last = nullptr;
        semaphore.waiting_count = 0;
    }
}
int32_t semaphores_in_use() {
    MutexHolder holder(semaphores_lock);
    int32_t count = 0;
    for (int32_t slot = 0; slot < semaphores_end; slot++)
        if (semaphores[slot].id) count++;
    return count;
}
int32_t semaphore_table_size() { return max_semaphores; }
}  // namespace kernel

extern "C" {

// The name is the kernel's before a slot is touched, and the id is
// published last: a bad name leaves nothing behind.
int32_t kcall_create_sem(int32_t count, const char *name) {
    if (count < 0) return ERR_BAD_VALUE;
    char own_name[name_capacity];
    kernel::copy_string(own_name, name ? name : "unnamed semaphore", sizeof own_name);
    MutexHolder holder(semaphores_lock);
    for (int32_t slot = 0; slot < max_semaphores; slot++) {
        Semaphore &semaphore = semaphores[slot];
        if (semaphore.id) continue;
        if (slot >= semaphores_end) semaphores_end = slot + 1;
        uint32_t generation = ++generations[slot] % (0x7FFFFFFF / max_semaphores);
        memset(&semaphore, 0, sizeof semaphore);
        memcpy(semaphore.name, own_name, sizeof semaphore.name);
        semaphore.available = count;
        semaphore.latest_holder = -1;
        semaphore.id = (int32_t)(generation * max_semaphores + slot + 1);
        return semaphore.id;
    }
    return ERR_NO_MORE_SEMS;
}

int32_t kcall_delete_sem(int32_t id) {
    Wakes wakes;
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    while (Waiter *waiter = semaphore->first) {
        dequeue(*semaphore, *waiter);
        wake(*waiter, deleted, wakes);
    }
    semaphore->id = 0;
    return 0;
}

// Relative time-outs too large to add to the clock, and absolute ones
// beyond its range, mean for ever.
int64_t deadline_of(uint32_t flags, int64_t timeout) {
    if (flags & relative_timeout) return kernel::deadline_after(timeout);
    if (flags & absolute_timeout) return timeout;
    return kernel::forever;
}

}  // extern "C"

namespace {

// Takes `count`, waiting as the flags say. A semaphore that has the count
// and no waiter is taken with one look under the lock.
[[gnu::always_inline]] inline int32_t acquire(int32_t id, int32_t count, uint32_t flags, int64_t timeout) {
    if (count < 1) return ERR_BAD_VALUE;
    kernel::Thread *self = kernel::current();
    Waiter waiter{count, waiting, self, nullptr};
    {
        MutexHolder holder(semaphores_lock);
        Semaphore *semaphore = find(id);
        if (!semaphore) return ERR_BAD_SEM_ID;
        if (!semaphore->first && semaphore->available >= count) {
            semaphore->available -= count;
            semaphore->latest_holder = self ? self->id : kernel::current_thread();
            return 0;
        }
        if ((flags & relative_timeout) && timeout <= 0) return ERR_WOULD_BLOCK;
        if (!self) return ERR_WOULD_BLOCK;  // no thread of the kernel's to park
        if (semaphore->waiting_count > INT32_MAX - count) return ERR_BAD_VALUE;
        enqueue(*semaphore, waiter);
        self->waiting_on = id;
    }
    int32_t result = wait_for_grant(*self, waiter, deadline_of(flags, timeout));
    self->waiting_on = -1;
    if (result != ERR_TIMED_OUT && result != ERR_INTERRUPTED) return result;
    Wakes wakes;
    MutexHolder holder(semaphores_lock);
    if (waiter.state == granted) return 0;  // granted while giving up
    if (waiter.state == deleted) return ERR_BAD_SEM_ID;
    if (Semaphore *semaphore = find(id)) {
        dequeue(*semaphore, waiter);
        grant_waiters(*semaphore, wakes);  // those behind may fit now
    }
    return result;
}

}  // namespace

extern "C" {

int32_t kcall_acquire_sem_etc(int32_t id, int32_t count, uint32_t flags, int64_t timeout) {
    return acquire(id, count, flags, timeout);
}

int32_t kcall_acquire_sem(int32_t id) { return acquire(id, 1, 0, 0); }

}  // extern "C"

namespace {

// A release that would carry the count past the largest count is refused
// and changes nothing. Waiters it grants are woken after the lock is given
// back; one without waiters wakes nobody and makes no host call.
[[gnu::always_inline]] inline int32_t release(int32_t id, int32_t count) {
    if (count < 1) return ERR_BAD_VALUE;
    Wakes wakes;
    MutexHolder holder(semaphores_lock);
    Semaphore *semaphore = find(id);
    if (!semaphore) return ERR_BAD_SEM_ID;
    if (semaphore->available > INT32_MAX - count) return ERR_BAD_VALUE;
    semaphore->available += count;
    if (semaphore->first) grant_waiters(*semaphore, wakes);
    return 0;
}

}  // namespace

extern "C" {

int32_t kcall_release_sem_etc(int32_t id, int32_t count, uint32_t) { return release(id, count); }

int32_t kcall_release_sem(int32_t id) { return release(id, 1); }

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
