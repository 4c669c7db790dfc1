// fread: pushed-back bytes first, then the buffer's window, then (for a
// binary stream that is not fully buffered) straight into the caller's
// memory.
#include "stdio/stream.h"
#include <string.h>

namespace {

// What a fill that gave no bytes means for the stream.
void note_fill_failure(FILE *stream, int result) {
    if (result == callback_error) {
        stream->has_error = 1;
    } else {
        stream->direction = direction_neutral;
        stream->at_eof = 1;
    }
    stream->buf_left = 0;
}

bool may_bypass_buffer(const FILE *stream) {
    return stream->is_binary && stream->stream_kind != kind_string && stream->buffering != fully_buffered;
}

// Pushed-back bytes, last pushed first; the window's count comes back with
// the last one.
uint32_t take_pushed_back(FILE *stream, unsigned char *to, uint32_t wanted) {
    uint32_t taken = 0;
    while (taken < wanted && stream->direction >= direction_one_pushed) {
        bool two_pushed = stream->direction == direction_two_pushed;
        to[taken++] = stream->pushed_back[two_pushed ? 1 : 0];
        stream->direction--;
        if (!two_pushed) stream->buf_left = stream->stashed_left;
    }
    return taken;
}

// Copies out of the window, filling it as often as needed (only once more
// for a stream that may bypass it). False when the data ended or failed.
bool read_through_window(FILE *stream, unsigned char *to, uint32_t wanted, uint32_t *taken, bool bypass) {
    while (*taken < wanted && (stream->buf_left != 0 || !bypass)) {
        if (stream->buf_left == 0) {
            int result = buffer_fill(stream, fill_aligned, nullptr);
            if (result != callback_ok || stream->buf_left == 0) {
                note_fill_failure(stream, result == callback_ok ? callback_end_of_data : result);
                return false;
            }
        }
        uint32_t available = (uint32_t)stream->buf_left;
        uint32_t count = wanted - *taken < available ? wanted - *taken : available;
        memcpy(to + *taken, stream->buf_next, count);
        stream->buf_next += count;
        stream->buf_left -= (int32_t)count;
        *taken += count;
        if (bypass) break;
    }
    return true;
}

// Reads the rest directly into the caller's memory, which stands in as the
// buffer for whole fills. A short count (a pipe, a terminal) is followed by
// another fill, so that fread stops early only at the end of the data or on
// an error.
void read_around_window(FILE *stream, unsigned char *to, uint32_t wanted, uint32_t *taken) {
    unsigned char *own_base = stream->buf_base;
    uint32_t own_capacity = stream->buf_capacity;
    while (*taken < wanted) {
        stream->buf_base = to + *taken;
        stream->buf_capacity = wanted - *taken;
        uint32_t count = 0;
        int result = buffer_fill(stream, fill_whole, &count);
        *taken += count;
        if (result != callback_ok || count == 0) {
            note_fill_failure(stream, result == callback_ok ? callback_end_of_data : result);
            break;
        }
    }
    stream->buf_base = own_base;
    stream->buf_capacity = own_capacity;
    window_reset(stream);
    stream->buf_left = 0;
}

}  // namespace

extern "C" size_t fread(void *p, size_t size, size_t count, FILE *stream) {
    uint32_t wanted = (uint32_t)(size * count);
    if (wanted == 0 || stream_is_unusable(stream)) return 0;
    bool bypass = may_bypass_buffer(stream);

    if (stream->direction == direction_neutral && (stream->access & access_read)) {
        stream->direction = direction_reading;
        stream->buf_left = 0;
    }
    if (stream->direction < direction_reading) {
        mark_stream_failed(stream);
        return 0;
    }
    if (stream->buffering == line_buffered && line_output_flush() != 0) {
        mark_stream_failed(stream);
        return 0;
    }

    unsigned char *to = (unsigned char *)p;
    uint32_t taken = take_pushed_back(stream, to, wanted);
    if (taken < wanted && read_through_window(stream, to, wanted, &taken, bypass) && taken < wanted && bypass)
        read_around_window(stream, to, wanted, &taken);
    return taken / size;
}
