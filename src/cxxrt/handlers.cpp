// terminate, unexpected and their handlers. The defaults: terminate aborts,
// unexpected terminates. A null handler stands for the default, so neither
// call ever jumps to address 0.
#include "cxxrt/framed.h"
#include "cxxrt/handlers.h"
#include <stdlib.h>

namespace {

void default_terminate() { abort(); }
void default_unexpected() { terminate(); }

HandlerFunction terminate_handler = default_terminate;
HandlerFunction unexpected_handler = default_unexpected;

}  // namespace

void terminate() {
    HandlerFunction handler = terminate_handler;
    (handler ? handler : default_terminate)();
}

// An exception thrown by the handler leaves through this frame.
FRAMED void unexpected() {
    KEEP_FRAME();
    HandlerFunction handler = unexpected_handler;
    (handler ? handler : default_unexpected)();
}

HandlerFunction set_terminate(HandlerFunction handler) {
    HandlerFunction previous = terminate_handler;
    terminate_handler = handler;
    return previous;
}

HandlerFunction set_unexpected(HandlerFunction handler) {
    HandlerFunction previous = unexpected_handler;
    unexpected_handler = handler;
    return previous;
}

// For __unexpected (unexpected.S).
extern "C" void __eh_unexpected_entry() __attribute__((alias("_Z10unexpectedv"), visibility("hidden")));
