// freopen: moves a stream record to another file. The record is closed
// first, so it can be moved from file to file; when the new file cannot be
// opened it is left a free slot.
#include "stdio/first_use.h"
#include "stdio/opening.h"
#include "stdio/stream_lock.h"

FILE *reopen_stream_on_name(const char *name, const char *mode, FILE *stream) {
    if (stream == nullptr) return nullptr;
    ModeBlock block;
    if (!reset_stream_for_mode(stream, mode, &block)) return nullptr;
    if (open_for_mode(name, block, &stream->descriptor) != 0) {
        abandon_stream(stream);
        return nullptr;
    }
    return stream;
}

extern "C" FILE *freopen(const char *name, const char *mode, FILE *stream) {
    stdio_first_use();
    if (stream == nullptr) return nullptr;
    // The stream first, the table second. Between its close and its new
    // set-up the record looks free; the table lock keeps fopen in another
    // thread from handing it out in that moment.
    HeldStream held(stream);
    StreamTableLock lock;
    return reopen_stream_on_name(name, mode, stream);
}
