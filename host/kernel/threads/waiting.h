// Waiting and interruption: the one way a thread blocks in the kernel, and
// the one place that carries out what interrupts it.
//
// A thread is inside the kernel from the gate's entry to its exit (its
// in_kernel word says so; nothing else decides it). What interrupts a
// thread never acts on it inside the kernel, where it may hold the kernel's
// locks and tables half-changed:
//   - kill_thread and suspend_thread set a request bit on the target, wake
//     its wait and, for a thread running program code, send it a private
//     host signal whose handler carries the request out at once;
//   - a program signal with a handler that lands inside the kernel is held
//     back as a pending bit and wakes the thread's wait.
// On the way out of the gate the thread carries out what is pending: a kill
// ends it, a suspension stops it until resumed, a held-back signal runs the
// program's handler. A thread therefore never returns to program code while
// killed or suspended, and no handler of the program runs inside the kernel.
//
// Every blocking call waits with wait_for(): the thread parks on its own
// wake word, so whatever ends the wait (the awaited event, a kill, a signal,
// a time-out) only has to change state and call wake(). A suspension does
// not end a wait: the thread keeps its place (a semaphore waiter stays
// queued) and stops on its way out of the gate if it is still suspended.
#pragma once
#include <stdint.h>
#include "threads/thread_table.h"
#include <status.h>

namespace kernel {

// Deadlines are in system time (microseconds since boot).
constexpr int64_t forever = INT64_MAX;
// now + timeout, saturated: a time-out too large to add means forever.
int64_t deadline_after(int64_t timeout);

enum WaitEnds : uint32_t {
    ends_on_kill = 0,        // every wait ends when its thread is killed
    ends_on_signal = 1,      // a held-back program signal ends it too
};

// Blocks the calling thread until done() is true (0), the deadline passes
// (ERR_TIMED_OUT) or an interruption ends the wait (ERR_INTERRUPTED).
// done() is called with no lock held and must be cheap; the party that makes
// it true calls wake() on the waiting thread afterwards.
template <class Done>
int32_t wait_for(Thread &self, Done done, int64_t deadline, uint32_t ends);

// The same wait for an event another team may bring about: the thread
// parks on `word`, a futex word in memory every team maps shared, which the
// party that makes done() true changes and wakes with shared_wake().
// Interruptions reach the thread there too.
template <class Done>
int32_t wait_for_shared(Thread &self, Done done, volatile int32_t *word, int64_t deadline, uint32_t ends);
void park_shared(Thread &self, int32_t ticket, volatile int32_t *word, int32_t seen, int64_t deadline);
// Changes a shared word and wakes every thread of any team parked on it.
void shared_wake(volatile int32_t *word);

// Ends the current park of `thread` so that its wait looks again.
void wake(Thread &thread);

// Whether an interruption ends a wait of the given kind now.
bool wait_interrupted(const Thread &self, uint32_t ends);
// Parks until woken (wake_count moves away from `ticket`) or the deadline.
void park(Thread &self, int32_t ticket, int64_t deadline);

// Requests from other threads: set the bit, wake the target's wait and
// interrupt its program code.
void request(Thread &target, Request what);
// Withdraws a suspension (resume_thread).
void withdraw_suspension(Thread &target);

// A program signal (system number) that landed inside the kernel.
void hold_back_signal(Thread &self, int number);

// The gate's two ends; the gate keeps the record between them. gate_leave
// carries out what is pending before the thread goes back to program code.
// Only the thread itself and its own signal handlers look at in_kernel, so
// the word needs the compiler's ordering, not the processor's: a handler
// interrupts the thread between two of its instructions. (Requests from
// other threads arrive with a host signal, which orders the memory.)
inline void set_in_kernel(Thread &self, int32_t value) {
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&self.in_kernel, value, __ATOMIC_RELAXED);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}
inline bool anything_pending(const Thread &self) {
    return __atomic_load_n(&self.requests, __ATOMIC_ACQUIRE) | __atomic_load_n(&self.signals, __ATOMIC_ACQUIRE);
}
// Carries out what is pending until nothing is left; the thread is outside
// the kernel (in_kernel 0) before and after.
void serve_pending(Thread &self);

inline void enter_kernel(Thread &self) { set_in_kernel(self, 1); }
bool inside_kernel(const Thread &thread);
// The in_kernel word is cleared before the last look at what is pending:
// whatever arrives after that look finds the thread outside the kernel and
// is carried out by the host signal handler itself. The look tests the
// attention word alone (the gate's exit in gate/entry.S does the same).
inline void leave_kernel(Thread &self) {
    set_in_kernel(self, 0);
    if (__atomic_load_n(&self.attention, __ATOMIC_RELAXED)) serve_pending(self);
}
// Carries out what is pending for a thread that runs program code (from
// the host signal handler); false when the thread is inside the kernel.
bool serve_outside_kernel(Thread &self);

// Installs the host handlers through which threads are suspended and killed.
void install_thread_signals();

// Ends the calling thread with its exit value (threads/thread_calls.cpp).
[[noreturn]] void finish_thread(int32_t exit_value);
// Runs the program's handler of a held-back signal (threads/signals.cpp).
void run_held_back_signal(int number);

int64_t system_time_now();

template <class Done>
int32_t wait_for(Thread &self, Done done, int64_t deadline, uint32_t ends) {
    for (;;) {
        int32_t ticket = __atomic_load_n(&self.wake_count, __ATOMIC_SEQ_CST);
        if (done()) return 0;
        if (wait_interrupted(self, ends)) return ERR_INTERRUPTED;
        if (deadline != forever && system_time_now() >= deadline) return ERR_TIMED_OUT;
        park(self, ticket, deadline);
    }
}

template <class Done>
int32_t wait_for_shared(Thread &self, Done done, volatile int32_t *word, int64_t deadline, uint32_t ends) {
    for (;;) {
        int32_t ticket = __atomic_load_n(&self.wake_count, __ATOMIC_SEQ_CST);
        int32_t seen = __atomic_load_n(word, __ATOMIC_SEQ_CST);
        if (done()) return 0;
        if (wait_interrupted(self, ends)) return ERR_INTERRUPTED;
        if (deadline != forever && system_time_now() >= deadline) return ERR_TIMED_OUT;
        park_shared(self, ticket, word, seen, deadline);
    }
}

}  // namespace kernel
