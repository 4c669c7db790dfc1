// fopen: a new stream on a file opened by name, in the first free record of
// the stream table (at most 32 besides the standard streams).
//
// The stdio first-use set-up runs before the stream-table lock is taken.
// It registers the stream-closing exit handler under the exit-handler
// table's semaphore, and exit takes that semaphore first and the
// stream-table lock second (the handler closes the streams); setting up
// under the stream-table lock would take the two the other way round, and
// exit racing the first fopen could deadlock.
#include "stdio/first_use.h"
#include "stdio/opening.h"

extern "C" FILE *fopen(const char *name, const char *mode) {
    stdio_first_use();
    StreamTableLock lock;
    FreeStreamSlot slot;
    if (slot.stream() == nullptr) return nullptr;
    return reopen_stream_on_name(name, mode, slot.stream());
}
