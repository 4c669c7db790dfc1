// The initialisation and termination routines every program and add-on
// carries; the library calls them in their turn. An image with exception
// tables defines its table descriptor as __image_exception_tables: it is
// registered before anything else runs and withdrawn after everything.
#include "runtime/image_statics.h"

extern "C" {

extern char __image_exception_tables __attribute__((weak, visibility("hidden")));
void _RegisterExceptionTables(void *descriptor);
void _UnRegisterExceptionTables(void *descriptor);

__attribute__((visibility("default"))) int _init_routine_() {
    if (&__image_exception_tables) _RegisterExceptionTables(&__image_exception_tables);
    image_statics::run_constructor_table();
    return 0;
}

__attribute__((visibility("default"))) int _term_routine_() {
    image_statics::run_static_destructors();
    if (&__image_exception_tables) _UnRegisterExceptionTables(&__image_exception_tables);
    return 0;
}

}
