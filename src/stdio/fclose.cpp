// fclose: flushes, closes through the stream's callback, tears the record
// down and only then turns it back into a free slot, under the stream-table
// lock: another thread's fopen may take the slot the moment it is free, so
// nothing of the old stream may be touched after that.
#include "stdio/opening.h"
#include "stdio/stream_lock.h"
#include <stdlib.h>

int close_stream(FILE *stream, bool at_exit) {
    int flushed = flush_stream(stream);
    int closed = stream->close_fn ? stream->close_fn(stream->descriptor) : callback_ok;
    if (stream->owns_buffer && !at_exit) free(stream->buf_base);
    // The record no longer points at the buffer, and the inline paths find
    // no room in it.
    stream->owns_buffer = 0;
    stream->buf_base = stream->buf_next = &stream->spare_byte;
    stream->buf_capacity = 1;
    window_left(stream) = 0;
    stream->align_mask = 0;
    stream->direction = direction_neutral;
    stream->descriptor = 0;
    return (flushed != 0 || closed != callback_ok) ? -1 : 0;
}

extern "C" int fclose(FILE *stream) {
    if (stream == nullptr) return -1;
    HeldStream held(stream);
    if (stream_is_closed(stream)) return 0;
    int result = close_stream(stream, false);
    StreamTableLock table;
    stream->stream_kind = kind_free;
    return result;
}
