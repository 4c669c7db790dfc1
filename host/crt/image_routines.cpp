// The initialisation and termination routines every program and add-on
// carries; the library calls them in their turn.
#include "runtime/image_statics.h"

extern "C" {

__attribute__((visibility("default"))) int _init_routine_() {
    image_statics::run_constructor_table();
    return 0;
}

__attribute__((visibility("default"))) int _term_routine_() {
    image_statics::run_static_destructors();
    return 0;
}

}
