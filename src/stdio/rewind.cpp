// rewind: back to the start, with both indicators cleared (a successful
// seek clears the end-of-file indicator, and the error indicator is cleared
// before the seek, so that it may succeed, and after it, so that a failed
// one leaves no trace).
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" void rewind(FILE *stream) {
    if (stream == nullptr) return;
    HeldStream held(stream);
    stream->has_error = 0;
    if (!stream_is_closed(stream)) seek_stream(stream, 0, SEEK_SET);
    stream->has_error = 0;
}
