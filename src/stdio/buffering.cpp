// The buffer window of a stream: the fill that reads into it and the drain
// that writes it out.
#include "stdio/stream.h"
#include <string.h>

int32_t recovered_reading_window(FILE *stream) {
    int32_t &left = window_left(stream);
    if (left == 0 && stream->direction == direction_reading &&
        (stream->stream_kind == kind_file || stream->stream_kind == kind_console)) {
        int64_t filled = stream->file_offset - stream->window_offset;
        int64_t unread = filled - (int64_t)window_used(stream);
        if (unread > 0 && filled <= (int64_t)stream->buf_capacity) left = (int32_t)unread;
    }
    return left;
}

int buffer_fill(FILE *stream, FillKind kind, uint32_t *out_count) {
    window_reset(stream);
    int32_t &left = window_left(stream);
    if (kind == fill_whole) left = (int32_t)stream->buf_capacity;
    uint32_t room = (uint32_t)left;
    uint32_t count = room;
    int result = stream->read_fn(stream->descriptor, stream->buf_base, &count, stream->cookie);
    if (result != callback_ok || count > room) count = 0;
    left = (int32_t)count;
    if (out_count) *out_count = count;
    if (result != callback_ok) return result;
    stream->file_offset += count;
    return callback_ok;
}

namespace {

// Writes `pending` bytes from the start of the buffer, repeating while the
// callback accepts only part of them. A callback that accepts nothing
// without reporting an error cannot make progress: that counts as an error.
int write_out(FILE *stream, uint32_t pending, uint32_t *written) {
    *written = 0;
    while (*written < pending) {
        uint32_t count = pending - *written;
        int result = stream->write_fn(stream->descriptor, stream->buf_base + *written, &count, stream->cookie);
        if (result != callback_ok) return result;
        if (count == 0 || count > pending - *written) return callback_error;
        *written += count;
    }
    return callback_ok;
}

// After a failed drain that wrote some bytes: the rest moves to the front of
// the window, so that nothing is lost and a later flush (after clearerr)
// writes exactly the bytes still owed.
void keep_unwritten(FILE *stream, uint32_t pending, uint32_t written) {
    uint32_t unwritten = pending - written;
    memmove(stream->buf_base, stream->buf_base + written, unwritten);
    stream->buf_next = stream->buf_base + unwritten;
    stream->window_offset += written;
    window_left(stream) = 0;
}

}  // namespace

int buffer_drain(FILE *stream, uint32_t *out_count) {
    uint32_t pending = window_used(stream);
    if (pending != 0) {
        if (stream->stream_kind == kind_string) {
            // The bytes already are where they belong, and the window stays
            // where it is: a later write never lands on earlier text. A full
            // string window simply has no room left.
            uint32_t count = pending;
            int result = stream->write_fn(stream->descriptor, stream->buf_base, &count, stream->cookie);
            if (out_count) *out_count = count;
            return result;
        }
        uint32_t written = 0;
        int result = write_out(stream, pending, &written);
        stream->file_offset += written;
        if (out_count) *out_count = written;
        if (result != callback_ok) {
            if (written != 0) keep_unwritten(stream, pending, written);
            return result;
        }
    } else if (out_count) {
        *out_count = 0;
    }
    window_reset(stream);
    return callback_ok;
}
