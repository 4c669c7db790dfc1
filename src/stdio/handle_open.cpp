// __handle_open: a new stream, in the first free record of the stream
// table, on a descriptor the caller already has. The first-use set-up runs
// before the lock is taken, as in fopen.
#include "stdio/first_use.h"
#include "stdio/opening.h"

extern "C" FILE *__handle_open(int descriptor, const char *mode) {
    stdio_first_use();
    StreamTableLock lock;
    FreeStreamSlot slot;
    if (slot.stream() == nullptr) return nullptr;
    return reopen_stream_on_descriptor(descriptor, mode, slot.stream());
}
