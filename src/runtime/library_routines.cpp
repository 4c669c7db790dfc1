// The library's own initialisation and termination routines.
#include "cxxrt/library_tables.h"
#include "memory/main_heap.h"
#include "runtime/exit_handlers.h"
#include "runtime/image_statics.h"
#include "runtime/library_semaphores.h"
#include "runtime/timing.h"
#include <stdlib.h>

extern "C" {

int _init_routine_() {
    register_library_tables();
    start_main_heap();
    timing_setup();
    if (!create_heap_area()) exit(1);
    image_statics::run_constructor_table();
    return 0;
}

int _term_routine_() {
    image_statics::run_static_destructors();
    run_exit_handlers();
    delete_library_semaphores();
    // The main heap stays usable: threads still running may allocate
    // until the team ends.
    withdraw_library_tables();
    return 0;
}

}  // extern "C"
