// operator new and delete, the new handler. Exceptions from the new handler
// pass through operator new, which is a framed function (cxxrt/framed.h).
#include "cxxrt/framed.h"
#include "cxxrt/throwing.h"
#include "memory/leak_checking.h"
#include "memory/new_allocation.h"
#include <new>
#include <stdlib.h>

// Throws bad_alloc (default_new_handler.S).
extern "C" __attribute__((visibility("hidden"))) void __default_new_handler();

namespace {
new_handler current_new_handler = __default_new_handler;
}  // namespace

const nothrow_t nothrow = {};

// The new record's call address 1 is the return address of `entry_frame`.
FRAMED_PART void *allocate_recorded(const void *entry_frame, size_t size) {
    void *block = unchecked_malloc(size);
    if (block && NewLeakChecking()) record_new_from(entry_frame, block, size);
    return block;
}

void *allocate_for_new(size_t size) { return allocate_recorded(__builtin_frame_address(0), size); }

FRAMED void *operator new(size_t size) {
    KEEP_FRAME();
    for (;;) {
        if (void *block = allocate_recorded(__builtin_frame_address(0), size)) return block;
        new_handler handler = current_new_handler;
        if (!handler) throw_bad_alloc();
        handler();
    }
}

void operator delete(void *address) {
    if (address && NewLeakChecking()) record_delete_from(__builtin_frame_address(0), address);
    unchecked_free(address);
}

new_handler set_new_handler(new_handler handler) {
    new_handler previous = current_new_handler;
    current_new_handler = handler;
    return previous;
}

// For the nothrow form (new_nothrow.S).
extern "C" __attribute__((visibility("hidden"))) void *__new_allocate(size_t size) {
    return allocate_recorded(CALLER_FRAME(), size);
}
extern "C" __attribute__((visibility("hidden"))) new_handler __new_current_handler() { return current_new_handler; }
