// __put_char: the slow path of the inline character write. Unbuffered and
// line-buffered streams keep buf_left at 0 so that every byte comes here and
// this function decides when to drain; a fully buffered stream comes here
// when its window is used up.
#include "stdio/first_use.h"
#include "stdio/stream.h"

extern "C" int __put_char(int c, FILE *stream) {
    stream->buf_left = 0;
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
            stream->buf_left = (int32_t)room;
        }
    }

    unsigned char byte = (unsigned char)c;
    *stream->buf_next++ = byte;
    if (stream->buffering == fully_buffered) {
        // buf_left now counts the room left, so the following bytes take
        // the inline path.
        stream->buf_left = (int32_t)((uint32_t)stream->buf_left - 1);
        return byte;
    }
    if (stream->buffering == unbuffered || byte == '\n') {
        if (buffer_drain(stream, nullptr) != callback_ok) {
            mark_stream_failed(stream);
            return EOF;
        }
    }
    stream->buf_left = 0;
    return byte;
}
