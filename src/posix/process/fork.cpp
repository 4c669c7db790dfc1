// fork and the fork-handler table. The forking thread blocks every signal
// and holds the heap lock across the kernel's fork; the child then rebuilds
// the library's per-team state before any of its own code runs.
//
// When other threads ran at the fork, the child re-creates the library's
// locks instead of releasing them: their copies may be held by threads the
// child does not have. When the forking thread was the team's only one,
// nothing but the forking thread itself can hold a copy, so the child keeps
// them all and gives back the heap lock as the parent does; it does the
// same when the fork is made with the add-on lock held, whose owner is
// recorded by thread. Code that only a child runs is translated afresh by
// the emulator in every child, so that path is kept short.
#include "memory/debug/debug_heap.h"
#include "memory/leak_check_table.h"
#include "memory/main_heap.h"
#include "posix/signals/alarm_state.h"
#include "runtime/image_routines.h"
#include "runtime/known_stacks.h"
#include "runtime/library_semaphores.h"
#include "runtime/spawned_threads.h"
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

// Whether the calling thread is the only one that can hold a library lock.
bool forking_alone() { return spawned_threads::running() == 0 && image_add_on_lock().owner == -1; }

void recreate_locks() {
    known_stacks::forget_all();
    recreate_library_semaphores();
    main_heap_after_fork_child();
    image_add_on_lock().initialise("addon lock");
    debug_heap::debug_heap_after_fork_child();
    leak_tables_after_fork_child();
    reset_stream_locks();
    // The thread that forked may have been one spawn_thread started.
    spawned_threads::reset_after_fork(1);
}

void rebuild_child_state(bool alone) {
    __main_thread_id = find_thread(nullptr);
    if (alone) main_heap_after_fork_parent();
    else recreate_locks();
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
    bool alone = forking_alone();
    int32_t result = _kfork_();
    if (result == 0) {
        rebuild_child_state(alone);
    } else {
        if (result < 0) result = posix_edge::fail_with(result);
        main_heap_after_fork_parent();
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

}  // extern "C"
