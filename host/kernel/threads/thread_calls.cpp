// The thread calls of the gate. Every thread is a host thread made with a
// raw clone; its id is its host thread id, and the main thread's id is the
// team's id.
//
// A spawned thread starts suspended: it waits in the kernel's trampoline
// until resume_thread, then switches to the fixed entry depth of its stack
// and calls its function. Its result (or the status given to
// _kexit_thread_) is kept for wait_for_thread; the stack is given back once
// the host reports the thread gone.
//
// wait_for_thread on a thread that was spawned and never resumed resumes it
// first: the thread's start is what the caller waits for. A thread that
// suspend_thread stopped later stays suspended; the wait for it ends when
// it is resumed and ends, or when the waiter is killed or a signal reaches
// it ("Interrupted system call").
#include "teams/teams.h"
#include "threads/thread_table.h"
#include "threads/waiting.h"
#include "ports/port_table.h"
#include "ports/machine_memory.h"
#include "threads/threads.h"
#include "memory/areas.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "records.h"
#include <status.h>

extern "C" long host_clone(unsigned long flags, void *child_stack, volatile int32_t *parent_tid,
                           volatile int32_t *child_tid);
extern "C" [[noreturn]] void run_thread_entry(uint32_t entry, uint32_t argument, uint32_t stack);

namespace kernel {
namespace {

enum : unsigned long {
    clone_vm = 0x100, clone_fs = 0x200, clone_files = 0x400, clone_sighand = 0x800,
    clone_thread = 0x10000, clone_sysvsem = 0x40000, clone_parent_settid = 0x100000,
    clone_child_cleartid = 0x200000,
};
constexpr unsigned long thread_clone_flags = clone_vm | clone_fs | clone_files | clone_sighand |
    clone_thread | clone_sysvsem | clone_parent_settid | clone_child_cleartid;

constexpr int name_capacity = 32;

// The host clears the thread id word with a shared (not private) futex
// wake. The thread has stored its result by then, so this wait is short.
void wait_until_gone(volatile int32_t *tid) {
    for (;;) {
        int32_t value = __atomic_load_n(tid, __ATOMIC_ACQUIRE);
        if (value == 0) return;
        host::call(host::nr_futex, (long)tid, host::futex_wait, value, 0);
    }
}

void resume_locked(Thread &thread) {
    thread.life = running;
    thread.started = true;
    withdraw_suspension(thread);
}

void unlink_joiner(Thread &target, Joiner &joiner) {
    for (Joiner **link = &target.joiners; *link; link = &(*link)->next) {
        if (*link == &joiner) {
            *link = joiner.next;
            return;
        }
    }
}

void fill_new_thread(Thread &thread, const char *name, int32_t priority, uint32_t entry, uint32_t argument) {
    thread = Thread{};
    thread.life = suspended;
    copy_string(thread.name, name, sizeof thread.name);
    thread.priority = priority;
    thread.entry = entry;
    thread.argument = argument;
    thread.requests = suspend_request;  // withdrawn by resume_thread
    thread.waiting_on = -1;
    enter_kernel(thread);  // it starts in the kernel's trampoline
}

}  // namespace

void register_main_thread() {
    MutexHolder holder(threads_lock);
    Thread &main = main_thread_slot();
    fill_new_thread(main, "main thread", NORMAL_PRIORITY, 0, 0);
    main.id = (int32_t)host::gettid();
    main.life = running;
    main.started = true;
    main.requests = 0;
    if (!make_stack_region(main, main_stack_size)) fatal("no room for the main thread's stack");
    publish_stack_region(main);
    register_area("main thread stack", main.stack_low, main_stack_size, area_read | area_write);
    use_signal_stack(main);
}

uint32_t main_stack_top() { return main_thread_slot().stack_top; }

void leave_kernel_for_program() { leave_kernel(main_thread_slot()); }

// Stores the result of the calling thread, wakes those who wait for it and
// ends it. A killed thread reports the kill, however it came to its end.
[[noreturn]] void finish_thread(int32_t exit_value) {
    Thread *self = current();
    if (self) {
        enter_kernel(*self);
        MutexHolder holder(threads_lock);
        if (__atomic_load_n(&self->requests, __ATOMIC_SEQ_CST) & kill_request) exit_value = ERR_INTERRUPTED;
        self->exit_value = exit_value;
        self->life = finished;
        __atomic_store_n(&self->exit_stored, 1, __ATOMIC_RELEASE);
        for (Joiner *joiner = self->joiners; joiner; joiner = joiner->next) wake(*joiner->thread);
    }
    host::exit_thread(0);
}

}  // namespace kernel

using namespace kernel;

extern "C" {

[[noreturn]] void thread_finished(int32_t exit_value) { finish_thread(exit_value); }

// First kernel code of a new host thread, on its own stack: waits to be
// resumed (or killed), then leaves the kernel for the thread's function.
[[noreturn]] void thread_trampoline(Thread *thread) {
    use_signal_stack(*thread);
    wait_for(*thread, [thread] { return !(__atomic_load_n(&thread->requests, __ATOMIC_SEQ_CST) & suspend_request); },
             forever, ends_on_kill);
    leave_kernel(*thread);
    run_thread_entry(thread->entry, thread->argument, thread->stack_top - thread_entry_depth);
}

int32_t kcall__kspawn_thread_(uint32_t entry, const char *name, int32_t priority, uint32_t argument) {
    if (!entry) return ERR_BAD_VALUE;
    // The name is the kernel's before anything is made: a bad name leaves
    // nothing behind.
    char own_name[name_capacity];
    copy_string(own_name, name ? name : "unnamed thread", sizeof own_name);

    MutexHolder holder(threads_lock);
    reap_gone_threads();
    Thread *thread = free_thread_slot();
    if (!thread) return ERR_NO_MORE_THREADS;
    fill_new_thread(*thread, own_name, priority, entry, argument);
    if (!make_stack_region(*thread, thread_stack_size)) {
        thread->life = unused;
        return ERR_NO_MEMORY;
    }
    publish_stack_region(*thread);
    // The trampoline's stack: below the entry depth, its first word the record.
    auto *child_stack = (uint32_t *)((thread->stack_top - 4096) & ~15u);
    *child_stack = (uint32_t)thread;
    long tid = host_clone(thread_clone_flags, child_stack, &thread->host_tid, &thread->host_tid);
    if (host::failed(tid)) {
        give_back_stack(*thread);
        thread->life = unused;
        return status_from_host(tid);
    }
    thread->id = (int32_t)tid;
    return thread->id;
}

int32_t kcall_resume_thread(int32_t id) {
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    if (!thread && start_loaded_team(id)) return 0;
    if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
    if (thread->life != suspended) return ERR_BAD_THREAD_STATE;
    resume_locked(*thread);
    return 0;
}

// The thread stops where it holds nothing of the kernel's: at once in
// program code, on its way out of the gate inside a call.
int32_t kcall_suspend_thread(int32_t id) {
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
    if (thread->life == suspended) return 0;
    thread->life = suspended;
    request(*thread, suspend_request);
    return 0;
}

// Ends a thread; its exit value is "Interrupted system call". A thread
// inside a call ends on its way out (a wait it is in ends at once). Ending
// the main thread ends the team.
int32_t kcall_kill_thread(int32_t id) {
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
    if (thread == &main_thread_slot()) host::exit_group(ERR_INTERRUPTED & 0xFF);
    if (thread->life == suspended) thread->life = running;
    request(*thread, kill_request);
    return 0;
}

int32_t kcall_wait_for_thread(int32_t id, int32_t *exit_value) {
    Thread *self = current();
    if (!self) return ERR_BAD_THREAD_ID;
    Joiner joiner{self, nullptr};
    Thread *target;
    {
        MutexHolder holder(threads_lock);
        target = find_thread_record(id);
        if (target == self) return ERR_BAD_THREAD_ID;
    }
    // Not a thread of this team: the main thread of a child team.
    if (!target) return wait_for_child_team(id, exit_value);
    {
        MutexHolder holder(threads_lock);
        target = find_thread_record(id);
        if (!target || target == self) return ERR_BAD_THREAD_ID;
        if (target->life == suspended && !target->started) resume_locked(*target);
        joiner.next = target->joiners;
        target->joiners = &joiner;
    }
    int32_t status = wait_for(*self, [target] { return __atomic_load_n(&target->exit_stored, __ATOMIC_ACQUIRE) != 0; },
                              forever, ends_on_signal);
    if (status < 0) {
        MutexHolder holder(threads_lock);
        unlink_joiner(*target, joiner);
        return status;
    }
    // Still listed as a joiner, so the slot is not handed to a new thread.
    wait_until_gone(&target->host_tid);
    MutexHolder holder(threads_lock);
    unlink_joiner(*target, joiner);
    if (target->id != id || target->life != finished) return ERR_BAD_THREAD_ID;  // another waiter took it
    int32_t value = target->exit_value;
    give_back_stack(*target);
    if (!target->joiners) {
        target->life = unused;
        target->id = 0;
    }
    if (exit_value) *exit_value = value;
    return 0;
}

void kcall__kexit_thread_(int32_t status) { finish_thread(status); }

// The team's ports go with it (a team that never used a port has none, and
// ends without asking the host who it is).
void kcall__kexit_team_(int32_t status) {
    if (ports::machine_mapped()) ports::delete_team_ports((int32_t)host::getpid());
    host::exit_group(status);
}

int32_t kcall_find_thread(const char *name) {
    if (!name) return current_thread();
    char wanted[64];
    copy_string(wanted, name, sizeof wanted);
    MutexHolder holder(threads_lock);
    for (int slot = 0; slot < max_threads; slot++) {
        const Thread &thread = thread_at(slot);
        if (thread.life != unused && thread.life != finished && compare_strings(thread.name, wanted) == 0)
            return thread.id;
    }
    return ERR_NAME_NOT_FOUND;
}

int32_t kcall_rename_thread(int32_t id, const char *name) {
    if (!name) return ERR_BAD_VALUE;
    char own_name[name_capacity];
    copy_string(own_name, name, sizeof own_name);
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    copy_string(thread->name, own_name, sizeof thread->name);
    return 0;
}

// Priorities are kept and reported; the host schedules all threads alike.
int32_t kcall_set_thread_priority(int32_t id, int32_t priority) {
    MutexHolder holder(threads_lock);
    Thread *thread = find_thread_record(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    int32_t old = thread->priority;
    thread->priority = priority;
    return old;
}

// Four words about a thread's stacks: kernel stack low and high (none here),
// user stack low and top. The library asks for the calling thread's on
// every errno and thread-data access: that needs no lock.
int32_t kcall__kget_thread_stacks_(int32_t id, uint32_t *out) {
    if (!out) return ERR_BAD_ADDRESS;
    uint32_t low, top;
    if (Thread *self = current(); self && self->id == id) {
        low = self->stack_low;
        top = self->stack_top;
    } else {
        MutexHolder holder(threads_lock);
        Thread *thread = find_thread_record(id);
        if (!thread) return ERR_BAD_THREAD_ID;
        low = thread->stack_low;
        top = thread->stack_top;
    }
    out[0] = 0;
    out[1] = 0;
    out[2] = low;
    out[3] = top;
    return 0;
}

}  // extern "C"
