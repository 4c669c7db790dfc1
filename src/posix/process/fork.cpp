// fork and the fork-handler table. The forking thread blocks every signal
// and holds the heap lock across the kernel's fork; the child then rebuilds
// the library's per-team state (its locks are re-created, not released:
// their copies may be held by threads the child does not have) before any
// of its own code runs.
//
// Under an emulator every block of code that a child runs and its parent
// never ran is translated anew in each child, at a cost far above running
// it: so the child's steps are a table run by one loop, the same loop that
// runs the fork handlers, and the steps reuse what the team's start ran.
#include "memory/debug/debug_heap.h"
#include "memory/leak_check_table.h"
#include "memory/main_heap.h"
#include "posix/signals/alarm_state.h"
#include "runtime/image_routines.h"
#include "runtime/known_stacks.h"
#include "runtime/library_semaphores.h"
#include "stdio/stream_lock.h"
#include "support/posix_edge.h"
#include <native.h>
#include <signal.h>
#include <status.h>
#include <unistd.h>

extern "C" int32_t _kfork_(void);
extern "C" int32_t __main_thread_id;

namespace {

constexpr int handler_capacity = 64;
void (*fork_handlers[handler_capacity])(void);
int handler_count;

__attribute__((noinline)) void call_each(void (*const *steps)(void), int count) {
    for (int i = 0; i < count; i++) steps[i]();
}

// The library's state of a forked child, in this order: the locks before
// anything that might take one, the alarm last.
void (*const child_steps[])(void) = {
    known_stacks::forget_all,
    recreate_library_semaphores,
    main_heap_after_fork_child,
    make_add_on_lock,
    debug_heap::debug_heap_after_fork_child,
    leak_tables_after_fork_child,
    reset_stream_locks,
    alarms::forget_after_fork,
};

void rebuild_child_state() {
    __main_thread_id = find_thread(nullptr);
    call_each(child_steps, sizeof child_steps / sizeof child_steps[0]);
    call_each(fork_handlers, handler_count);
}

}  // namespace

extern "C" {

int atfork(void (*handler)(void)) {
    if (handler_count == handler_capacity) return ERR_NO_MEMORY;
    fork_handlers[handler_count++] = handler;
    return 0;
}

pid_t fork(void) {
    sigset_t every, previous = 0;
    sigfillset(&every);
    sigprocmask(SIG_SETMASK, &every, &previous);
    main_heap_before_fork();
    int32_t result = _kfork_();
    if (result == 0) {
        rebuild_child_state();
    } else {
        if (result < 0) result = posix_edge::fail_with(result);
        main_heap_after_fork_parent();
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

}  // extern "C"
