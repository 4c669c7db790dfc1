// The compiler's runtime keeps, for each thread, the list of exceptions
// being handled and the count of those thrown but not yet caught. Here that
// record is an entry of the thread's data block, so it needs no
// thread-local storage. Every image that carries the runtime finds the same
// entry by its tag: an exception thrown by one image's copy of the runtime
// and caught by another's is seen by both.
#include <native.h>
#include <stdint.h>

namespace {

// 'c++x' as a multi-character constant.
constexpr int32_t globals_tag = 0x632B2B78;

// Two words are used (the caught list and the uncaught count); the rest is
// room for the runtime to grow within.
struct ExceptionGlobals {
    void *caught_exceptions;
    uint32_t uncaught_exceptions;
    uint32_t reserved[2];
};
static_assert(sizeof(ExceptionGlobals) == 16);

// For a thread whose block has no room left: shared, but never a null
// address that the runtime would write through.
ExceptionGlobals overflow_globals;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void *__cxa_get_globals() {
    void *globals = _thread_data(globals_tag, sizeof(ExceptionGlobals));
    return globals ? globals : &overflow_globals;
}

__attribute__((visibility("default"))) void *__cxa_get_globals_fast() { return __cxa_get_globals(); }

}
