// The team's threads as the kernel knows them: one record per thread, found
// by id, or (for the calling thread) by the stack it runs on.
//
// Every thread's stack lies in a region the kernel reserved for it, laid out
// from the bottom: an unmapped guard page, the stack, a second guard page and
// the thread's signal stack (where the kernel handles its faults, so that a
// stack overflow can still be reported). The calling thread is found from
// its stack pointer through a map of these regions, without asking the host:
// one word per page of the team's range names the thread whose region holds
// the page, so the lookup is one load.
#pragma once
#include <stdint.h>
#include "core/support.h"
#include "memory/addrspace.h"
#include "threads/thread_offsets.h"

namespace kernel {

constexpr uint32_t thread_stack_size = 1024 * 1024;
constexpr uint32_t guard_size = 4096;
constexpr uint32_t signal_stack_size = 32 * 1024;
// The main thread's region, guard pages and signal stack included, is 8 MiB,
// the host's usual stack limit, and starts at stack_floor. Every page a team
// maps, used or not, costs each fork and each end of a team under the
// emulator, which also keeps a table for each 4 MiB that holds any: the
// region fills two of them exactly.
constexpr uint32_t main_region_size = 8 * 1024 * 1024;
constexpr uint32_t main_stack_size = main_region_size - 2 * guard_size - signal_stack_size;
// Every spawned thread enters its function with the stack pointer this far
// below its stack's top, so thread data found from the top is always at the
// same depth.
constexpr uint32_t thread_entry_depth = 48;

enum Life : int32_t { unused = 0, suspended, running, finished };

// Requests another thread makes of a thread; carried out where the thread
// holds nothing of the kernel's (see threads/waiting.h).
enum Request : uint32_t { kill_request = 1, suspend_request = 2 };

struct Joiner;

struct Thread {
    int32_t id;  // host thread id; 0 while the slot is free or being made
    Life life;
    char name[32];
    int32_t priority;
    uint32_t region_low, region_high;  // guard, stack, guard, signal stack
    uint32_t stack_low, stack_top;
    bool owns_stack;
    bool started;                   // resumed at least once
    uint32_t entry, argument;
    volatile int32_t host_tid;      // futex: the host clears it when the thread is gone
    volatile int32_t exit_stored;   // 1 once exit_value holds the result
    int32_t exit_value;
    Joiner *joiners;                // threads in wait_for_thread on this one

    // The interruption state (threads/waiting.cpp).
    volatile uint32_t requests;     // Request bits not yet carried out
    volatile uint32_t signals;      // program signals held back, bit n - 1
    // Set after a bit of `requests` or `signals`, cleared by the thread
    // before it looks at them: the one word the gate's exit tests.
    volatile uint32_t attention;
    volatile int32_t in_kernel;     // 1 while it runs kernel code
    volatile int32_t wake_count;    // futex word every wait of the thread parks on
    volatile int32_t parked;        // 1 while it sleeps on wake_count
    int32_t waiting_on;             // semaphore it waits for, or -1
    // A word shared with other teams that the thread parks on instead of
    // wake_count (a port's), or null; wake() bumps and wakes it.
    volatile int32_t *volatile shared_word;
    volatile int32_t blocked_in;    // BlockedIn: what its current wait is for
};

static_assert(offsetof(Thread, attention) == THREAD_ATTENTION);
static_assert(offsetof(Thread, in_kernel) == THREAD_IN_KERNEL);

// What a thread waits for, as its information reports it.
enum BlockedIn : int32_t { blocked_nowhere = 0, blocked_asleep, blocked_receiving, blocked_waiting };

// A thread waiting for another's end, on the waiter's stack.
struct Joiner {
    Thread *thread;
    Joiner *next;
};

extern Mutex threads_lock;

// The region map: for each page of [user_low, user_high), the thread whose
// region holds it, or null. Read without a lock: an entry changes only when
// a region is made or given back, and a thread's own entries stay put for as
// long as it runs. The gate's entry reads it too (gate/entry.S).
constexpr uint32_t region_page_shift = REGION_PAGE_SHIFT;
static_assert(user_low == USER_LOW && user_high == USER_HIGH);
constexpr uint32_t region_page_count = (user_high - user_low) >> region_page_shift;
extern "C" Thread *volatile thread_of_page[region_page_count];

// The thread whose stack region holds the address, or null for code the
// kernel runs on no thread's stack (the start of the team).
inline Thread *thread_of_stack(uint32_t stack_pointer) {
    uint32_t offset = stack_pointer - user_low;
    if (offset >= user_high - user_low) return nullptr;
    return thread_of_page[offset >> region_page_shift];
}
// The record of a thread that runs on a stack of the program's own making,
// found by asking the host.
Thread *current_by_host();
inline Thread *current() {
    if (Thread *thread = thread_of_stack((uint32_t)__builtin_frame_address(0))) return thread;
    return current_by_host();
}
// The calling thread's id (the host's id where the kernel has no record).
int32_t current_thread_by_host();
inline int32_t current_thread() {
    if (Thread *thread = thread_of_stack((uint32_t)__builtin_frame_address(0))) return thread->id;
    return current_thread_by_host();
}

// By id, with threads_lock held.
Thread *find_thread_record(int32_t id);
bool is_team_thread(int32_t id);

// Reserves a thread's region; maps the stack and the signal stack. Fills the
// region and stack fields; false when no room is left.
bool make_stack_region(Thread &thread, uint32_t stack_size);
void give_back_stack(Thread &thread);
// Makes the calling host thread use its region's signal stack.
void use_signal_stack(const Thread &thread);
// The thread whose guard page holds `address`, or null.
Thread *thread_of_guard(uint32_t address);

// Slots, with threads_lock held.
Thread *free_thread_slot();
void reap_gone_threads();
Thread &main_thread_slot();
void publish_stack_region(Thread &thread);
void forget_stack_region(Thread &thread);

// In a forked child: every record but the calling thread's goes, with its
// stack; the caller's takes the child's host id.
void keep_only_after_fork(Thread &self);
// With threads_lock held: whether the table holds no record but `self`'s.
bool only_thread(const Thread &self);
// In a forked child: the calling thread's record takes the child's host id,
// which the host wrote into its host_tid at the fork (and clears when the
// thread ends, as for a spawned thread), and drops what other threads asked
// of it.
void take_child_ids_after_fork(Thread &self);

constexpr int max_threads = 1024;
Thread &thread_at(int slot);

}  // namespace kernel
