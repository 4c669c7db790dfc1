// fread: pushed-back bytes first, then the buffer's window, then what is
// left. A large rest (at least a buffer's worth) is read straight into the
// caller's memory, and so is all of the rest on a binary stream that is not
// fully buffered; a smaller rest comes through the buffer.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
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
    window_left(stream) = 0;
}

bool reads_rest_directly(const FILE *stream) {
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
        if (!two_pushed) window_left(stream) = stream->stashed_left;
    }
    return taken;
}

// Copies what the window holds, up to `wanted`.
uint32_t take_from_window(FILE *stream, unsigned char *to, uint32_t wanted) {
    int32_t &left = window_left(stream);
    if (reading_window_left(stream) <= 0) return 0;
    uint32_t count = wanted < (uint32_t)left ? wanted : (uint32_t)left;
    memcpy(to, stream->buf_next, count);
    stream->buf_next += count;
    left -= (int32_t)count;
    return count;
}

// Copies out of the window, filling it as often as needed. False when the
// data ended or failed.
bool read_through_window(FILE *stream, unsigned char *to, uint32_t wanted, uint32_t *taken) {
    while (*taken < wanted) {
        if (window_left(stream) == 0) {
            int result = buffer_fill(stream, fill_aligned, nullptr);
            if (result != callback_ok || window_left(stream) == 0) {
                note_fill_failure(stream, result == callback_ok ? callback_end_of_data : result);
                return false;
            }
        }
        *taken += take_from_window(stream, to + *taken, wanted - *taken);
    }
    return true;
}

// One read callback into [to, to + room): what came is added to *taken and
// to the file offset. False when the data ended or failed, which is noted
// on the stream.
bool read_once(FILE *stream, unsigned char *to, uint32_t room, uint32_t *taken) {
    uint32_t got = room;
    int result = stream->read_fn(stream->descriptor, to, &got, stream->cookie);
    if (result != callback_ok || got > room) got = 0;
    *taken += got;
    stream->file_offset += got;
    if (result == callback_ok && got != 0) return true;
    note_fill_failure(stream, result == callback_ok ? callback_end_of_data : result);
    return false;
}

// Reads `count` bytes directly into the caller's memory with the read
// callback. A short count (a pipe, a terminal) is followed by another read,
// so that this stops early only at the end of the data or on an error.
// The window is left empty at the new file offset. False when it stopped
// early.
bool read_around_window(FILE *stream, unsigned char *to, uint32_t count, uint32_t *taken) {
    uint32_t goal = *taken + count;
    bool complete = true;
    while (complete && *taken < goal) complete = read_once(stream, to + *taken, goal - *taken, taken);
    drop_window(stream);
    return complete;
}

// A stream that is reading (no bytes pushed back) whose window has handed
// out everything its last fill brought in, none of it hidden by an error.
bool window_is_spent(FILE *stream) {
    return window_left(stream) == 0 &&
           stream->file_offset - stream->window_offset == (int64_t)window_used(stream);
}

}  // namespace

uint32_t read_block(FILE *stream, void *bytes, uint32_t wanted) {
    if (stream_is_unusable(stream)) return 0;
    // The common large read: at least a buffer's worth asked of a stream
    // whose window is spent goes straight into the caller's memory, as the
    // steps below would send it.
    if (stream->direction == direction_reading && stream->buffering != line_buffered &&
        stream->stream_kind != kind_string && wanted >= stream->buf_capacity && window_is_spent(stream)) {
        // Most such reads take one callback, after which the window (whose
        // count is 0 already) starts empty at the new offset.
        auto *to = (unsigned char *)bytes;
        uint32_t taken = 0;
        if (!read_once(stream, to, wanted, &taken)) {
            drop_window(stream);
        } else if (taken < wanted) {
            read_around_window(stream, to, wanted - taken, &taken);
        } else {
            stream->buf_next = stream->buf_base;
            stream->window_offset = stream->file_offset;
        }
        return taken;
    }
    if (stream->direction == direction_neutral && (stream->access & access_read)) {
        stream->direction = direction_reading;
        window_left(stream) = 0;
    }
    if (stream->direction < direction_reading) {
        mark_stream_failed(stream);
        return 0;
    }
    if (stream->buffering == line_buffered && line_output_flush(stream) != 0) {
        mark_stream_failed(stream);
        return 0;
    }

    unsigned char *to = (unsigned char *)bytes;
    uint32_t taken = take_pushed_back(stream, to, wanted);
    if (stream->direction == direction_reading) taken += take_from_window(stream, to + taken, wanted - taken);
    if (taken == wanted) return taken;

    // The rest straight into the caller's memory when it is at least a
    // buffer's worth, and always for a binary stream that is not fully
    // buffered; the window is empty here, so the order of bytes is kept.
    uint32_t rest = wanted - taken;
    uint32_t direct = 0;
    if (stream->stream_kind != kind_string && (reads_rest_directly(stream) || rest >= stream->buf_capacity))
        direct = rest;
    if (direct != 0 && !read_around_window(stream, to, direct, &taken)) return taken;
    if (taken < wanted) read_through_window(stream, to, wanted, &taken);
    return taken;
}

extern "C" size_t fread(void *p, size_t size, size_t count, FILE *stream) {
    uint32_t wanted = (uint32_t)(size * count);
    if (wanted == 0) return 0;
    HeldStream held(stream);
    uint32_t taken = read_block(stream, p, wanted);
    return taken == wanted ? count : taken / size;
}
