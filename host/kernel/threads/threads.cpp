// Threads of the gate. Every thread is a host thread made with a raw clone;
// its id is its host thread id, and the main thread's id is the team's id.
//
// A spawned thread starts suspended: it waits on its resume word in the
// kernel's trampoline until resume_thread, then switches to the fixed entry
// depth of its stack and calls its function. Its result (or the status given
// to _kexit_thread_) is kept for wait_for_thread; the stack is given back
// once the host reports the thread gone.
#include "threads/threads.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "threads/timing.h"
#include "records.h"
#include <status.h>

extern "C" long host_clone(unsigned long flags, void *child_stack, volatile int32_t *parent_tid,
                           volatile int32_t *child_tid);
extern "C" [[noreturn]] void run_thread_entry(uint32_t entry, uint32_t argument, uint32_t stack);
extern "C" void signal_restorer();

namespace kernel {
namespace {

enum : unsigned long {
    clone_vm = 0x100, clone_fs = 0x200, clone_files = 0x400, clone_sighand = 0x800,
    clone_thread = 0x10000, clone_sysvsem = 0x40000, clone_parent_settid = 0x100000,
    clone_child_cleartid = 0x200000,
};
constexpr unsigned long thread_clone_flags = clone_vm | clone_fs | clone_files | clone_sighand |
    clone_thread | clone_sysvsem | clone_parent_settid | clone_child_cleartid;

enum Life : int32_t { unused = 0, suspended, running, finished };

struct Thread {
    int32_t id;  // host thread id; 0 while the slot is free or being made
    Life life;
    char name[32];
    int32_t priority;
    uint32_t stack_low, stack_top;
    bool owns_stack;
    uint32_t entry, argument;
    volatile int32_t resumed;       // futex: 1 once resume_thread let it go
    volatile int32_t host_tid;      // futex: the host clears it when the thread is gone
    volatile int32_t exit_stored;   // futex: 1 once exit_value holds the result
    volatile int32_t killed;             // kill_thread asked it to end
    volatile int32_t suspend_requested;  // suspend_thread asked it to stop
    int32_t exit_value;
};

// Threads with a kill or suspension not yet carried out. A request that
// reaches a thread inside the kernel (which may hold the kernel's locks) is
// carried out when the thread next enters the gate instead.
volatile int32_t pending_requests;

// Private host signals through which one thread stops or ends another.
constexpr long suspend_signal = 37;
constexpr long kill_signal = 38;

constexpr int max_threads = 1024;
Thread threads[max_threads];
KERNEL_MUTEX(threads_lock);

Thread *find(int32_t id) {
    if (id <= 0) return nullptr;
    for (auto &thread : threads)
        if (thread.life != unused && thread.id == id) return &thread;
    return nullptr;
}

// Frees the stacks of threads the host reports gone and whose result was
// collected (or that nobody can wait for any more).
void give_back_stack(Thread &thread) {
    if (thread.owns_stack && thread.stack_low) release_range(thread.stack_low, thread.stack_top - thread.stack_low);
    thread.owns_stack = false;
}

void reap_gone_threads() {
    for (auto &thread : threads)
        if (thread.life == finished && thread.owns_stack && __atomic_load_n(&thread.host_tid, __ATOMIC_ACQUIRE) == 0)
            give_back_stack(thread);
}

// A free slot; when none is left, the oldest result nobody collected gives
// way.
Thread *free_slot() {
    for (auto &thread : threads)
        if (thread.life == unused) return &thread;
    for (auto &thread : threads)
        if (thread.life == finished && !thread.owns_stack) return &thread;
    return nullptr;
}

void wait_until(volatile int32_t *word, int32_t value_while_waiting) {
    while (__atomic_load_n(word, __ATOMIC_ACQUIRE) == value_while_waiting)
        host::futex_wait_on(word, value_while_waiting, nullptr);
}

// The host clears the thread id word with a shared (not private) futex wake.
void wait_until_gone(volatile int32_t *tid) {
    for (;;) {
        int32_t value = __atomic_load_n(tid, __ATOMIC_ACQUIRE);
        if (value == 0) return;
        host::call(host::nr_futex, (long)tid, host::futex_wait, value, 0);
    }
}

struct CpuTimes {
    int64_t user, kernel;  // microseconds
};

// The host's account of a thread's time, from its task status file: the
// 14th and 15th fields (user and system time in clock ticks of 1/100 s)
// follow the command name in parentheses.
CpuTimes thread_cpu_times(int32_t id) {
    char path[64];
    kernel::print_to(path, sizeof path, "/proc/self/task/%d/stat", id);
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path, host::o_rdonly | host::o_cloexec);
    if (host::failed(fd)) return {0, 0};
    char text[512];
    long length = host::call(host::nr_read, fd, (long)text, sizeof text - 1);
    host::close((int)fd);
    if (length <= 0) return {0, 0};
    text[length] = 0;
    const char *field = text;
    for (const char *p = text; *p; p++)
        if (*p == ')') field = p + 1;
    int64_t values[2] = {0, 0};
    for (int number = 3; *field && number <= 15; number++) {
        while (*field == ' ') field++;
        int64_t value = 0;
        while (*field >= '0' && *field <= '9') value = value * 10 + (*field++ - '0');
        while (*field && *field != ' ') field++;
        if (number >= 14) values[number - 14] = value;
    }
    constexpr int64_t microseconds_per_tick = 10000;
    return {values[0] * microseconds_per_tick, values[1] * microseconds_per_tick};
}

void fill_info(const Thread &thread, kernel_thread_info *info) {
    memset(info, 0, sizeof *info);
    info->thread = thread.id;
    info->team = (int32_t)host::getpid();
    copy_string(info->name, thread.name, sizeof info->name);
    info->state = thread.life == suspended ? THREAD_SUSPENDED : THREAD_RUNNING;
    info->priority = thread.priority;
    info->sem = -1;
    if (thread.life != finished) {
        CpuTimes times = thread_cpu_times(thread.id);
        info->user_time = times.user;
        info->kernel_time = times.kernel;
    }
    info->stack_base = (void *)thread.stack_low;
    info->stack_end = (void *)thread.stack_top;
}

}  // namespace

void register_main_thread(uint32_t stack_low, uint32_t stack_top) {
    MutexHolder holder(threads_lock);
    Thread &main = threads[0];
    main.id = (int32_t)host::gettid();
    main.life = running;
    copy_string(main.name, "main thread", sizeof main.name);
    main.priority = NORMAL_PRIORITY;
    main.stack_low = stack_low;
    main.stack_top = stack_top;
    main.resumed = 1;
}

int32_t current_thread() { return (int32_t)host::gettid(); }

bool is_team_thread(int32_t id) {
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    return thread && thread->life != finished;
}

namespace {

// Lock-free: a request may interrupt a thread that holds the table's lock.
Thread *find_self() {
    int32_t self = current_thread();
    for (auto &thread : threads)
        if (thread.life != unused && thread.id == self) return &thread;
    return nullptr;
}

extern "C" char __executable_start[], etext[];

bool interrupted_inside_kernel(void *raw_context) {
    uint32_t eip = ((host::UContext *)raw_context)->eip;
    return eip >= (uint32_t)__executable_start && eip < (uint32_t)etext;
}

void serve_requests(Thread &self);

void on_request_signal(int, void *, void *raw_context) {
    if (interrupted_inside_kernel(raw_context)) return;
    if (Thread *self = find_self()) serve_requests(*self);
}

// A kill ends the host call the thread waits in (no restart), so that it
// comes back to the gate soon; a suspension lets the call go on.
void install_private_handler(long number, void (*handler)(int, void *, void *), bool restart) {
    host::SigAction action{};
    action.handler = (void *)handler;
    action.flags = host::sa_siginfo | host::sa_restorer | (restart ? (unsigned long)host::sa_restart : 0ul);
    action.restorer = signal_restorer;
    host::call(host::nr_rt_sigaction, number, (long)&action, 0, 8);
}

}  // namespace

void install_thread_signals() {
    install_private_handler(suspend_signal, on_request_signal, true);
    install_private_handler(kill_signal, on_request_signal, false);
}

void serve_pending_requests() {
    if (!__atomic_load_n(&pending_requests, __ATOMIC_ACQUIRE)) return;
    if (Thread *self = find_self()) serve_requests(*self);
}

}  // namespace kernel

using namespace kernel;

extern "C" {

[[noreturn]] void thread_finished(int32_t exit_value);

// First kernel code of a new host thread, on its own stack.
[[noreturn]] void thread_trampoline(Thread *thread) {
    wait_until(&thread->resumed, 0);
    if (thread->killed) thread_finished(ERR_INTERRUPTED);
    run_thread_entry(thread->entry, thread->argument, thread->stack_top - thread_entry_depth);
}

// Stores the result of the calling thread and ends it.
[[noreturn]] void thread_finished(int32_t exit_value) {
    {
        MutexHolder holder(threads_lock);
        if (Thread *thread = find(current_thread())) {
            // A killed thread reports the kill, however it came to its end.
            if (thread->killed) {
                exit_value = ERR_INTERRUPTED;
                __atomic_sub_fetch(&pending_requests, 1, __ATOMIC_RELEASE);
            }
            if (thread->suspend_requested) __atomic_sub_fetch(&pending_requests, 1, __ATOMIC_RELEASE);
            thread->killed = 0;
            thread->suspend_requested = 0;
            thread->exit_value = exit_value;
            thread->life = finished;
            __atomic_store_n(&thread->exit_stored, 1, __ATOMIC_RELEASE);
            host::futex_wake_up(&thread->exit_stored, 0x7FFFFFFF);
        }
    }
    host::exit_thread(0);
}

int32_t kcall__kspawn_thread_(uint32_t entry, const char *name, int32_t priority, uint32_t argument) {
    if (!entry) return ERR_BAD_VALUE;
    MutexHolder holder(threads_lock);
    reap_gone_threads();
    Thread *thread = free_slot();
    if (!thread) return ERR_NO_MORE_THREADS;
    uint32_t low = reserve_range(stack_floor, thread_stack_size, false);
    if (!low) return ERR_NO_MEMORY;
    void *mapped = host::mmap((void *)low, thread_stack_size, host::prot_read | host::prot_write,
                              host::map_private | host::map_anonymous | host::map_fixed | host::map_noreserve, -1, 0);
    if (host::failed((long)mapped)) { release_range(low, thread_stack_size); return ERR_NO_MEMORY; }

    memset(thread, 0, sizeof *thread);
    thread->life = suspended;
    copy_string(thread->name, name ? name : "unnamed thread", sizeof thread->name);
    thread->priority = priority;
    thread->stack_low = low;
    thread->stack_top = low + thread_stack_size;
    thread->owns_stack = true;
    thread->entry = entry;
    thread->argument = argument;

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
    Thread *thread = find(id);
    if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
    if (thread->life != suspended) return ERR_BAD_THREAD_STATE;
    thread->life = running;
    __atomic_store_n(&thread->resumed, 1, __ATOMIC_RELEASE);
    host::futex_wake_up(&thread->resumed, 1);
    return 0;
}

int32_t kcall_suspend_thread(int32_t id) {
    Thread *thread;
    {
        MutexHolder holder(threads_lock);
        thread = find(id);
        if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
        if (thread->life == suspended) return 0;
        thread->life = suspended;
        __atomic_store_n(&thread->resumed, 0, __ATOMIC_RELEASE);
        if (id != current_thread() && !thread->suspend_requested) {
            thread->suspend_requested = 1;
            __atomic_add_fetch(&pending_requests, 1, __ATOMIC_RELEASE);
        }
    }
    if (id == current_thread()) {
        wait_until(&thread->resumed, 0);
        return 0;
    }
    long result = host::call(host::nr_tgkill, host::getpid(), id, suspend_signal);
    return host::failed(result) ? ERR_BAD_THREAD_ID : 0;
}

// Ends a thread at once; its exit value is "Interrupted system call". Ending
// the main thread ends the team.
int32_t kcall_kill_thread(int32_t id) {
    {
        MutexHolder holder(threads_lock);
        Thread *thread = find(id);
        if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
        if (thread == &threads[0]) host::exit_group(ERR_INTERRUPTED & 0xFF);
        if (!thread->killed) {
            thread->killed = 1;
            __atomic_add_fetch(&pending_requests, 1, __ATOMIC_RELEASE);
        }
        if (thread->life == suspended) {
            thread->life = running;
            __atomic_store_n(&thread->resumed, 1, __ATOMIC_RELEASE);
            host::futex_wake_up(&thread->resumed, 1);
        }
    }
    if (id == current_thread()) thread_finished(ERR_INTERRUPTED);
    host::call(host::nr_tgkill, host::getpid(), id, kill_signal);
    return 0;
}

int32_t kcall_wait_for_thread(int32_t id, int32_t *exit_value) {
    Thread *thread;
    {
        MutexHolder holder(threads_lock);
        thread = find(id);
        if (!thread || id == current_thread()) return ERR_BAD_THREAD_ID;
    }
    wait_until(&thread->exit_stored, 0);
    wait_until_gone(&thread->host_tid);
    MutexHolder holder(threads_lock);
    if (thread->id != id) return ERR_BAD_THREAD_ID;  // another waiter took it
    if (exit_value) *exit_value = thread->exit_value;
    give_back_stack(*thread);
    thread->life = unused;
    thread->id = 0;
    return 0;
}

void kcall__kexit_thread_(int32_t status) { thread_finished(status); }

}  // extern "C"

namespace kernel {
namespace {

// Carries out the calling thread's own pending kill or suspension.
void serve_requests(Thread &self) {
    if (self.killed) thread_finished(ERR_INTERRUPTED);
    if (self.suspend_requested) {
        self.suspend_requested = 0;
        __atomic_sub_fetch(&pending_requests, 1, __ATOMIC_RELEASE);
        wait_until(&self.resumed, 0);
        if (self.killed) thread_finished(ERR_INTERRUPTED);
    }
}

}  // namespace
}  // namespace kernel

extern "C" {

void kcall__kexit_team_(int32_t status) { host::exit_group(status); }

int32_t kcall_find_thread(const char *name) {
    if (!name) return current_thread();
    MutexHolder holder(threads_lock);
    for (auto &thread : threads)
        if (thread.life != unused && thread.life != finished && compare_strings(thread.name, name) == 0)
            return thread.id;
    return ERR_NAME_NOT_FOUND;
}

int32_t kcall_rename_thread(int32_t id, const char *name) {
    if (!name) return ERR_BAD_VALUE;
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    copy_string(thread->name, name, sizeof thread->name);
    return 0;
}

// Priorities are kept and reported; the host schedules all threads alike.
int32_t kcall_set_thread_priority(int32_t id, int32_t priority) {
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    int32_t old = thread->priority;
    thread->priority = priority;
    return old;
}

// Four words about a thread's stacks: kernel stack low and high (none here),
// user stack low and top.
int32_t kcall__kget_thread_stacks_(int32_t id, uint32_t *out) {
    if (!out) return ERR_BAD_ADDRESS;
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    out[0] = 0;
    out[1] = 0;
    out[2] = thread->stack_low;
    out[3] = thread->stack_top;
    return 0;
}

int32_t kcall__get_thread_info(int32_t id, kernel_thread_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
    fill_info(*thread, info);
    return 0;
}

int32_t kcall__get_next_thread_info(int32_t, int32_t *cookie, kernel_thread_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    MutexHolder holder(threads_lock);
    for (int slot = *cookie; slot < max_threads; slot++) {
        const Thread &thread = threads[slot];
        if (thread.life == unused || thread.life == finished) continue;
        fill_info(thread, info);
        *cookie = slot + 1;
        return 0;
    }
    return ERR_BAD_VALUE;
}

}  // extern "C"
