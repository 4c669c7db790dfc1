// fdopen: a stream on a descriptor the caller already has. The stream is
// first opened on "/dev/null" with the same mode, so the mode is checked as
// for any file; then the caller's descriptor takes the place of the one
// opened, which is closed. The record is held throughout, so no other call
// sees it on "/dev/null".
#include "stdio/first_use.h"
#include "stdio/opening.h"
#include <unistd.h>

extern "C" FILE *fdopen(int descriptor, const char *mode) {
    stdio_first_use();
    StreamTableLock lock;
    FreeStreamSlot slot;
    if (slot.stream() == nullptr) return nullptr;
    FILE *stream = reopen_stream_on_name("/dev/null", mode, slot.stream());
    if (stream == nullptr) return nullptr;
    int opened = stream->descriptor;
    stream->descriptor = descriptor;
    close(opened);
    return stream;
}
