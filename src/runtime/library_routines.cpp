// The library's own initialisation and termination routines.
#include "runtime/exit_handlers.h"
#include "runtime/image_statics.h"
#include "runtime/library_semaphores.h"
#include "runtime/timing.h"

extern "C" {

int _init_routine_() {
    // (The main heap's start-up and the "heap" area join here, before and
    // after the timing set-up, with the allocator.)
    timing_setup();
    image_statics::run_constructor_table();
    return 0;
}

int _term_routine_() {
    image_statics::run_static_destructors();
    run_exit_handlers();
    delete_library_semaphores();
    return 0;
}

}  // extern "C"
