// The thread table and the map from stack addresses to threads.
#include "threads/thread_table.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "core/linux.h"

namespace kernel {

// Guards the table's records, the slot handout and the kept regions; the functions the header
// marks "with threads_lock held" expect it taken.
KERNEL_MUTEX(threads_lock);

// One entry per 4 KiB page of the team's range: (0xFC000000 - 0x80000000) >> 12 gives 0x7C000
// entries.
Thread *volatile thread_of_page[region_page_count];

namespace {

Thread threads[max_threads];
// One past the highest slot ever handed out (slots are taken lowest first;
// slot 0 is the main thread's): the table's walks stop here.
int threads_end = 1;

// Walks only slots below threads_end, loaded once per walk with acquire to pair with handed_out's
// release store, so lock-free walkers get a consistent bound.
struct UsedThreads {
    Thread *begin() const { return threads; }
    Thread *end() const { return threads + __atomic_load_n(&threads_end, __ATOMIC_ACQUIRE); }
};
UsedThreads used_threads() { return {}; }

// Moves the pages of the thread's region that name `from` to `to`.
void change_region_pages(Thread &thread, Thread *from, Thread *to) {
    // Page numbers relative to user_low: a region at 0x80010000 of 0x3000 bytes covers pages 16 up
    // to 19. Only entries equal to `from` change, so another thread's pages are never overwritten.
    uint32_t first = (thread.region_low - user_low) >> region_page_shift;
    uint32_t end = (thread.region_high - user_low) >> region_page_shift;
    for (uint32_t page = first; page < end && page < region_page_count; page++)
        if (thread_of_page[page] == from) thread_of_page[page] = to;
}

// Lock-free: a request may land on a thread that holds the table's lock.
Thread *by_host_id(int32_t id) {
    for (auto &thread : used_threads())
        if (thread.life != unused && thread.id == id) return &thread;
    return nullptr;
}

// map_fixed replaces the reservation at exactly the given address; map_noreserve maps without
// reserving backing store up front.
constexpr long map_stack_flags = host::map_private | host::map_anonymous | host::map_fixed | host::map_noreserve;

bool map_read_write(uint32_t low, uint32_t size) {
    return !host::failed((long)host::mmap((void *)low, size, host::prot_read | host::prot_write, map_stack_flags, -1, 0));
}

enum : long { nr_sigaltstack = 186 };

// Regions of ended threads kept for the next spawns (with threads_lock
// held): a thread that starts in a kept region costs the host no mapping.
struct KeptRegion {
    uint32_t low, high;
};
// Up to 8 regions are kept; any further ended region goes back through release_range.
constexpr int kept_capacity = 8;
KeptRegion kept[kept_capacity];
int kept_count;

// For a 1 MiB stack: 4096 + 1048576 + 4096 + 32768 = 1089536 bytes.
uint32_t region_size_for(uint32_t stack_size) { return guard_size + stack_size + guard_size + signal_stack_size; }

// The signal stack starts at stack_top + guard_size, which use_signal_stack relies on.
void place_region(Thread &thread, uint32_t low, uint32_t stack_size) {
    thread.region_low = low;
    thread.region_high = low + region_size_for(stack_size);
    thread.stack_low = low + guard_size;
    thread.stack_top = thread.stack_low + stack_size;
    thread.owns_stack = true;
}

// Fields in the order the host's sigaltstack call reads them.
struct HostSignalStack {
    void *base;
    int flags;
    uint32_t size;
};

}  // namespace

Thread &thread_at(int slot) { return threads[slot]; }
Thread &main_thread_slot() { return threads[0]; }

Thread *current_by_host() { return by_host_id((int32_t)host::gettid()); }

int32_t current_thread_by_host() {
    Thread *thread = current_by_host();
    // With no record, the host's own thread id stands in.
    return thread ? thread->id : (int32_t)host::gettid();
}

Thread *find_thread_record(int32_t id) {
    // Ids of 0 or below never match, since free and half-made slots hold id 0.
    if (id <= 0) return nullptr;
    // The caller's own record comes from the region map, without a walk.
    if (Thread *self = current(); self && self->id == id) return self;
    for (auto &thread : used_threads())
        if (thread.life != unused && thread.id == id) return &thread;
    return nullptr;
}

bool is_team_thread(int32_t id) {
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    return thread && thread->life != finished;
}

void publish_stack_region(Thread &thread) { change_region_pages(thread, nullptr, &thread); }

void forget_stack_region(Thread &thread) { change_region_pages(thread, &thread, nullptr); }

bool make_stack_region(Thread &thread, uint32_t stack_size) {
    uint32_t region_size = region_size_for(stack_size);
    for (int i = 0; i < kept_count; i++) {
        // Only a kept region of exactly the needed total size is reused; removal moves the last
        // entry into its place.
        if (kept[i].high - kept[i].low != region_size) continue;
        place_region(thread, kept[i].low, stack_size);
        kept[i] = kept[--kept_count];
        return true;
    }
    // reserve_range returns 0 when no room is left.
    uint32_t low = reserve_range(stack_floor, region_size, false);
    if (!low) return false;
    uint32_t stack_low = low + guard_size;
    uint32_t signal_low = stack_low + stack_size + guard_size;
    // The guard pages stay as the reservation left them: inaccessible.
    if (!map_read_write(stack_low, stack_size) || !map_read_write(signal_low, signal_stack_size)) {
        // The whole reservation goes back when either mapping fails.
        release_range(low, region_size);
        return false;
    }
    place_region(thread, low, stack_size);
    return true;
}

void give_back_stack(Thread &thread) {
    if (thread.owns_stack && thread.region_low) {
        forget_stack_region(thread);
        // Slot 0's region is never kept; it always goes back to the range.
        if (kept_count < kept_capacity && &thread != &threads[0])
            kept[kept_count++] = {thread.region_low, thread.region_high};
        else
            release_range(thread.region_low, thread.region_high - thread.region_low);
    }
    // Cleared even without a region, so reaping and slot reuse see the stack as given back.
    thread.owns_stack = false;
}

void use_signal_stack(const Thread &thread) {
    // Just above the upper guard page, flags 0.
    HostSignalStack stack{(void *)(thread.stack_top + guard_size), 0, signal_stack_size};
    host::call(nr_sigaltstack, (long)&stack, 0);
}

Thread *thread_of_guard(uint32_t address) {
    Thread *thread = thread_of_stack(address);
    if (!thread) return nullptr;
    // Only the two guard pages count; addresses in the stack or signal stack give null.
    bool below = address >= thread->region_low && address < thread->stack_low;
    bool above = address >= thread->stack_top && address < thread->stack_top + guard_size;
    return below || above ? thread : nullptr;
}

Thread *handed_out(Thread &thread) {
    int slot = (int)(&thread - threads);
    // threads_end only grows, so walks never lose a slot once handed out.
    if (slot >= threads_end) __atomic_store_n(&threads_end, slot + 1, __ATOMIC_RELEASE);
    return &thread;
}

Thread *free_thread_slot() {
    for (auto &thread : threads)
        if (thread.life == unused) return handed_out(thread);
    // Second choice: a finished record with its stack given back and nobody joining it; it already
    // lies below threads_end.
    for (auto &thread : used_threads())
        if (thread.life == finished && !thread.owns_stack && !thread.joiners) return &thread;
    return nullptr;
}

bool only_thread(const Thread &self) {
    for (const auto &thread : used_threads())
        if (&thread != &self && thread.life != unused) return false;
    return true;
}

void keep_only_after_fork(Thread &self) {
    for (auto &thread : used_threads()) {
        if (&thread == &self || thread.life == unused) continue;
        give_back_stack(thread);
        // Each other record goes back to zero, its region given back or kept first.
        thread = Thread{};
    }
    take_child_ids_after_fork(self);
}

void take_child_ids_after_fork(Thread &self) {
    self.id = self.host_tid;
    self.joiners = nullptr;
    self.requests = 0;
    self.signals = 0;
    self.attention = 0;
    // -1: waiting for no semaphore.
    self.waiting_on = -1;
}

// Gives back the stacks of threads the host reports gone.
void reap_gone_threads() {
    for (auto &thread : used_threads())
        if (thread.life == finished && thread.owns_stack && __atomic_load_n(&thread.host_tid, __ATOMIC_ACQUIRE) == 0)
            give_back_stack(thread);
}

}  // namespace kernel
