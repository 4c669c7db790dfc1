// Waiting and interruption (see threads/waiting.h).
#include "threads/waiting.h"
#include "core/linux.h"
#include "core/support.h"

extern "C" void signal_restorer();

namespace kernel {
namespace {

// Private host signals through which one thread stops or ends another that
// runs program code.
constexpr long suspend_signal = 37;
constexpr long kill_signal = 38;

// Long waits are parked in slices; the wait looks at its deadline between.
constexpr int64_t longest_park = 3600ll * 1000000;

host::Timespec timespec_of(int64_t microseconds) {
    return {(long)(microseconds / 1000000), (long)(microseconds % 1000000) * 1000};
}

bool woken(const Thread &self, int32_t ticket) {
    return __atomic_load_n(&self.wake_count, __ATOMIC_SEQ_CST) != ticket;
}

// How many times a thread looks at its wake word before it sleeps: enough
// for a partner thread on another processor to answer a semaphore or port
// (about 25 µs under qemu-user); none with one processor, where the partner
// cannot run while this thread looks.
constexpr int32_t looks_before_sleeping = 4000;
// A wait with less time than this left sleeps at once, so that looking
// never carries it past its deadline (microseconds).
constexpr int64_t longest_look = 1000;
int32_t looks_allowed = -1;

int32_t looks() {
    int32_t allowed = __atomic_load_n(&looks_allowed, __ATOMIC_RELAXED);
    if (allowed < 0) {
        allowed = processor_count() > 1 ? looks_before_sleeping : 0;
        __atomic_store_n(&looks_allowed, allowed, __ATOMIC_RELAXED);
    }
    return allowed;
}

// Whether the thread's wake count leaves `ticket`, or the word it is about
// to sleep on leaves `seen`, within the looks allowed. A thread that sleeps
// on its own wake word passes that word and its ticket.
bool woken_soon(const Thread &self, int32_t ticket, volatile int32_t *word, int32_t seen) {
    for (int32_t look = looks(); look > 0; look--) {
        if (__atomic_load_n(&self.wake_count, __ATOMIC_RELAXED) != ticket) return true;
        if (__atomic_load_n(word, __ATOMIC_RELAXED) != seen) return true;
    }
    return woken(self, ticket) || __atomic_load_n(word, __ATOMIC_SEQ_CST) != seen;
}

// How long a park may sleep before it looks at its deadline again.
struct ParkLimit {
    host::Timespec timeout{};
    bool timed = false;     // false: no time limit
    bool expired = false;   // the deadline has passed
    bool may_look = true;   // time enough to look before sleeping
    host::Timespec *limit() { return timed ? &timeout : nullptr; }
};

ParkLimit park_limit(int64_t deadline) {
    ParkLimit park;
    if (deadline == forever) return park;
    int64_t remaining = deadline - system_time_now();
    park.expired = remaining <= 0;
    park.timeout = timespec_of(remaining < longest_park ? remaining : longest_park);
    park.timed = true;
    park.may_look = remaining > longest_look;
    return park;
}

void stop_while_suspended(Thread &self) {
    for (;;) {
        int32_t ticket = __atomic_load_n(&self.wake_count, __ATOMIC_SEQ_CST);
        uint32_t requests = __atomic_load_n(&self.requests, __ATOMIC_SEQ_CST);
        if (!(requests & suspend_request) || (requests & kill_request)) return;
        park(self, ticket, forever);
    }
}

// Carries out one pending thing; the caller loops until nothing is left.
void serve_one(Thread &self) {
    uint32_t requests = __atomic_load_n(&self.requests, __ATOMIC_SEQ_CST);
    if (requests & kill_request) finish_thread(ERR_INTERRUPTED);
    if (requests & suspend_request) {
        stop_while_suspended(self);
        return;
    }
    uint32_t signals = __atomic_load_n(&self.signals, __ATOMIC_SEQ_CST);
    if (!signals) return;
    int number = __builtin_ctz(signals) + 1;
    uint32_t bit = 1u << (number - 1);
    if (!(__atomic_fetch_and(&self.signals, ~bit, __ATOMIC_SEQ_CST) & bit)) return;
    // The program's handler runs outside the kernel.
    set_in_kernel(self, 0);
    run_held_back_signal(number);
    set_in_kernel(self, 1);
}

void on_request_signal(int, void *, void *) {
    if (Thread *self = current()) serve_outside_kernel(*self);
}

// A kill ends a host call the thread waits in (no restart); a suspension
// lets the call go on.
void install_private_handler(long number, void (*handler)(int, void *, void *), bool restart) {
    host::SigAction action{};
    action.handler = (void *)handler;
    action.flags = host::sa_siginfo | host::sa_restorer | (restart ? (unsigned long)host::sa_restart : 0ul);
    action.restorer = signal_restorer;
    host::call(host::nr_rt_sigaction, number, (long)&action, 0, 8);
}

}  // namespace

int64_t deadline_after(int64_t timeout) {
    int64_t now = system_time_now();
    if (timeout <= 0) return now;
    return timeout > forever - now ? forever : now + timeout;
}

// A wake costs a host call only when the thread sleeps in one. (Watching
// the word for a while before sleeping was measured: under emulation on a
// busy machine it made a semaphore ping-pong several times slower.)
void wake(Thread &thread) {
    __atomic_add_fetch(&thread.wake_count, 1, __ATOMIC_SEQ_CST);
    if (!__atomic_load_n(&thread.parked, __ATOMIC_SEQ_CST)) return;
    // A thread parked on a shared word is woken there; the others parked on
    // it look again and park anew.
    if (volatile int32_t *word = thread.shared_word) shared_wake(word);
    else host::futex_wake_up(&thread.wake_count, 1);
}

void shared_wake(volatile int32_t *word) {
    __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
    host::futex_wake_shared(word, INT32_MAX);
}

bool wait_interrupted(const Thread &self, uint32_t ends) {
    if (__atomic_load_n(&self.requests, __ATOMIC_SEQ_CST) & kill_request) return true;
    return (ends & ends_on_signal) && __atomic_load_n(&self.signals, __ATOMIC_SEQ_CST);
}

void park(Thread &self, int32_t ticket, int64_t deadline) {
    ParkLimit park = park_limit(deadline);
    if (park.expired) return;
    if (park.may_look && woken_soon(self, ticket, &self.wake_count, ticket)) return;
    __atomic_store_n(&self.parked, 1, __ATOMIC_SEQ_CST);
    if (!woken(self, ticket)) host::futex_wait_on(&self.wake_count, ticket, park.limit());
    __atomic_store_n(&self.parked, 0, __ATOMIC_SEQ_CST);
}

// The word is published before `parked`, so a waker that sees the thread
// parked finds the word it sleeps on.
void park_shared(Thread &self, int32_t ticket, volatile int32_t *word, int32_t seen, int64_t deadline) {
    ParkLimit park = park_limit(deadline);
    if (park.expired) return;
    if (park.may_look && woken_soon(self, ticket, word, seen)) return;
    self.shared_word = word;
    __atomic_store_n(&self.parked, 1, __ATOMIC_SEQ_CST);
    if (!woken(self, ticket)) host::futex_wait_shared(word, seen, park.limit());
    __atomic_store_n(&self.parked, 0, __ATOMIC_SEQ_CST);
    self.shared_word = nullptr;
}

// The bit is set before the attention word, which the thread clears before
// it reads the bits: either it sees the bit, or the word stays set.
static void call_attention(Thread &thread) { __atomic_store_n(&thread.attention, 1, __ATOMIC_SEQ_CST); }

void request(Thread &target, Request what) {
    __atomic_fetch_or(&target.requests, (uint32_t)what, __ATOMIC_SEQ_CST);
    call_attention(target);
    wake(target);
    if (&target != current())
        host::call(host::nr_tgkill, host::getpid(), target.id, what == kill_request ? kill_signal : suspend_signal);
}

void withdraw_suspension(Thread &target) {
    __atomic_fetch_and(&target.requests, ~(uint32_t)suspend_request, __ATOMIC_SEQ_CST);
    wake(target);
}

void hold_back_signal(Thread &self, int number) {
    __atomic_fetch_or(&self.signals, 1u << (number - 1), __ATOMIC_SEQ_CST);
    call_attention(self);
    // The thread is this one: a park it was in ends as the host call
    // returns or finds the word changed.
    __atomic_add_fetch(&self.wake_count, 1, __ATOMIC_SEQ_CST);
}

bool inside_kernel(const Thread &thread) { return __atomic_load_n(&thread.in_kernel, __ATOMIC_RELAXED) != 0; }

void serve_pending(Thread &self) {
    do {
        __atomic_store_n(&self.attention, 0, __ATOMIC_SEQ_CST);
        set_in_kernel(self, 1);
        serve_one(self);
        set_in_kernel(self, 0);
    } while (anything_pending(self));
}

bool serve_outside_kernel(Thread &self) {
    if (inside_kernel(self)) return false;
    set_in_kernel(self, 1);
    leave_kernel(self);
    return true;
}

void install_thread_signals() {
    install_private_handler(suspend_signal, on_request_signal, true);
    install_private_handler(kill_signal, on_request_signal, false);
}

}  // namespace kernel
