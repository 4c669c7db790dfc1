// The exit-handler table behind atexit, guarded by library semaphore 0.
//
// The thread that holds the semaphore is remembered, because the table is
// re-entered on that same thread: atexit runs the stdio set-up, which
// registers the stream-closing handler. Re-entry on the holding thread goes
// on without waiting on itself. Handlers run with the semaphore given back;
// since each entry is taken off the table before it is called, an exit
// from inside a handler continues with the entries still left and no
// handler runs twice.
#include "runtime/exit_handlers.h"
#include "runtime/library_semaphores.h"
#include "stdio/first_use.h"
#include <native.h>
#include <stdlib.h>

namespace {

void (*handlers[exit_handler_capacity])(void);
int32_t handler_count;
int32_t abort_flag;
thread_ident holder = -1;  // the thread holding the table's semaphore

// Takes the table's semaphore unless the caller already holds it; the
// result says whether leave_table must give it back.
bool enter_table() {
    thread_ident caller = find_thread(nullptr);
    if (holder == caller) return false;
    take_library_semaphore(exit_handler_semaphore);
    holder = caller;
    return true;
}

void leave_table(bool entered) {
    if (!entered) return;
    holder = -1;
    give_library_semaphore(exit_handler_semaphore);
}

bool append(void (*handler)(void)) {
    if (handler_count >= exit_handler_capacity) return false;
    handlers[handler_count++] = handler;
    return true;
}

}  // namespace

bool register_library_exit_handler(void (*handler)(void)) {
    bool entered = enter_table();
    bool registered = append(handler);
    leave_table(entered);
    return registered;
}

bool register_library_exit_handler_once(void (*handler)(void), volatile int32_t *registered) {
    bool entered = enter_table();
    bool appended = true;
    if (*registered == 0) {
        *registered = 1;
        appended = append(handler);
    }
    leave_table(entered);
    return appended;
}

// Each handler is taken off the table under the semaphore and called with
// the semaphore given back: a handler may wait for another thread that
// calls atexit (whose handler then runs in turn), or call exit itself,
// which goes on with the entries still left.
void run_exit_handlers() {
    if (abort_flag) return;
    for (;;) {
        bool entered = enter_table();
        if (handler_count == 0) {
            leave_table(entered);
            return;
        }
        void (*handler)(void) = handlers[--handler_count];
        leave_table(entered);
        if (handler) handler();  // atexit(NULL) took an entry but runs nothing
    }
}

void set_abort_flag() { abort_flag = 1; }

extern "C" int atexit(void (*handler)(void)) {
    if (handler_count >= exit_handler_capacity) return -1;
    bool entered = enter_table();
    stdio_first_use();
    bool registered = append(handler);
    leave_table(entered);
    return registered ? 0 : -1;
}
