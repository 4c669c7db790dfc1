// __put_char: the slow path of the inline character write. Unbuffered and
// line-buffered streams keep their inline allowance at 0 so that every byte
// comes here and this function decides when to drain; a fully buffered
// stream comes here when its window is used up (or when another thread
// held the stream at the moment of the inline claim).
#include "stdio/first_use.h"
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

int put_byte(int c, FILE *stream) {
    int32_t &left = window_left(stream);
    unsigned char byte = (unsigned char)c;
    if (stream->direction == direction_writing && stream->buffering == fully_buffered && left > 0 &&
        !stream_is_unusable(stream)) {
        left--;
        *stream->buf_next++ = byte;
        return byte;
    }
    left = 0;
    if (stream_is_unusable(stream)) return EOF;
    if (stream->stream_kind == kind_console) stdio_first_use();
    if (stream->direction == direction_neutral && (stream->access & access_write)) {
        stream->direction = direction_writing;
        window_reset(stream);
    }
    if (stream->direction != direction_writing) {
        mark_stream_failed(stream);
        return EOF;
    }

    bool full = window_used(stream) >= stream->buf_capacity;
    if (stream->buffering == fully_buffered || full) {
        if (buffer_drain(stream, nullptr) != callback_ok) {
            mark_stream_failed(stream);
            return EOF;
        }
        // A drain leaves a string stream's window where it is: what is
        // left of its memory is the room, and there may be none.
        if (stream->stream_kind == kind_string) {
            uint32_t room = stream->buf_capacity - window_used(stream);
            if (room == 0) {
                mark_stream_failed(stream);
                return EOF;
            }
            left = (int32_t)room;
        }
    }

    *stream->buf_next++ = byte;
    if (stream->buffering == fully_buffered) {
        // The count is now the room left, so the following bytes take the
        // inline path.
        left = (int32_t)((uint32_t)left - 1);
        return byte;
    }
    if (stream->buffering == unbuffered || byte == '\n') {
        if (buffer_drain(stream, nullptr) != callback_ok) {
            // The byte did not reach the file: it is not kept for a later
            // flush either, since the caller was told it failed.
            if (stream->stream_kind != kind_string && window_used(stream) != 0) stream->buf_next--;
            mark_stream_failed(stream);
            return EOF;
        }
    }
    left = 0;
    return byte;
}

extern "C" int __put_char(int c, FILE *stream) {
    HeldStream held(stream);
    return put_byte(c, stream);
}
