// fork and the fork-handler table. The forking thread blocks every signal
// and holds the heap lock across the kernel's fork; the child then rebuilds
// the library's per-team state (its locks are re-created, not released:
// their copies may be held by threads the child does not have) before any
// of its own code runs.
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

void rebuild_child_state() {
    __main_thread_id = find_thread(nullptr);
    known_stacks::forget_all();
    recreate_library_semaphores();
    main_heap_after_fork_child();
    image_add_on_lock().initialise("addon lock");
    debug_heap::debug_heap_after_fork_child();
    leak_tables_after_fork_child();
    reset_stream_locks();
    alarms::forget_after_fork();
    for (int i = 0; i < handler_count; i++) fork_handlers[i]();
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
