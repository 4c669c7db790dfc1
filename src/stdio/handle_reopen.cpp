// __handle_reopen: puts a stream record on a descriptor the caller already
// has. The stream is a file stream, so closing it closes the descriptor.
#include "stdio/first_use.h"
#include "stdio/opening.h"
#include "stdio/stream_lock.h"

FILE *reopen_stream_on_descriptor(int descriptor, const char *mode, FILE *stream) {
    if (stream == nullptr) return nullptr;
    ModeBlock block;
    if (!reset_stream_for_mode(stream, mode, &block)) return nullptr;
    stream->descriptor = descriptor;
    return stream;
}

extern "C" FILE *__handle_reopen(int descriptor, const char *mode, FILE *stream) {
    stdio_first_use();
    if (stream == nullptr) return nullptr;
    // As for freopen: the record must not be handed out while it is closed.
    HeldStream held(stream);
    StreamTableLock lock;
    return reopen_stream_on_descriptor(descriptor, mode, stream);
}
