// fclose: flushes, closes through the stream's callback and turns the record
// back into a free slot.
#include "stdio/stream.h"
#include <stdlib.h>

extern "C" int fclose(FILE *stream) {
    if (stream == nullptr) return -1;
    if (stream_is_closed(stream)) return 0;
    int flushed = fflush(stream);
    int closed = stream->close_fn ? stream->close_fn(stream->descriptor) : callback_ok;
    stream->stream_kind = kind_free;
    stream->descriptor = 0;
    if (stream->owns_buffer) free(stream->buf_base);
    // The record no longer points at the freed buffer, and the inline paths
    // find no room in it.
    stream->owns_buffer = 0;
    stream->buf_base = stream->buf_next = &stream->spare_byte;
    stream->buf_capacity = 1;
    stream->buf_left = 0;
    stream->align_mask = 0;
    stream->direction = direction_neutral;
    return (flushed != 0 || closed != callback_ok) ? -1 : 0;
}
