// fwrite: every byte goes through the buffer; a line-buffered stream drains
// after its last newline, an unbuffered one after every chunk (so stderr
// writes in chunks of up to 256 bytes).
#include "stdio/first_use.h"
#include "stdio/stream.h"
#include <string.h>

namespace {

uint32_t room_left(const FILE *stream) { return stream->buf_capacity - window_used(stream); }

// Drains, failing the stream when the drain fails or leaves no room (a
// string stream whose memory is used up).
bool make_room(FILE *stream) {
    if (buffer_drain(stream, nullptr) != callback_ok || room_left(stream) == 0) {
        mark_stream_failed(stream);
        return false;
    }
    return true;
}

}  // namespace

extern "C" size_t fwrite(const void *p, size_t size, size_t count, FILE *stream) {
    uint32_t total = (uint32_t)(size * count);
    if (total == 0 || stream_is_unusable(stream)) return 0;
    if (stream->stream_kind == kind_console) stdio_first_use();
    if (stream->direction == direction_neutral && (stream->access & access_write)) {
        stream->direction = direction_writing;
        window_reset(stream);
    }
    if (stream->direction != direction_writing) {
        mark_stream_failed(stream);
        return 0;
    }

    const unsigned char *from = (const unsigned char *)p;
    uint32_t accepted = 0;
    while (accepted < total) {
        uint32_t room = room_left(stream);
        if (room == 0) {
            if (!make_room(stream)) break;
            continue;
        }
        uint32_t chunk = total - accepted < room ? total - accepted : room;
        bool cut = false;
        if (stream->buffering == line_buffered) {
            const unsigned char *newline = (const unsigned char *)__memrchr(from + accepted, '\n', chunk);
            if (newline) {
                chunk = (uint32_t)(newline - (from + accepted)) + 1;
                cut = true;
            }
        }
        memcpy(stream->buf_next, from + accepted, chunk);
        stream->buf_next += chunk;
        accepted += chunk;
        if (chunk == room || cut || stream->buffering == unbuffered) {
            if (buffer_drain(stream, nullptr) != callback_ok) {
                mark_stream_failed(stream);
                break;
            }
        }
    }

    if (stream->has_error) return accepted / size;
    stream->buf_left = stream->buffering == fully_buffered ? (int32_t)room_left(stream) : 0;
    return accepted / size;
}
