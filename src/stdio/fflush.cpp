// fflush, and the two flushes over the whole stream table: all streams
// (fflush of null) and the line-buffered output streams (before input is
// read from a line-buffered stream, so that a prompt appears first).
// A record closed at exit counts as closed here as everywhere else.
#include "stdio/stream.h"

namespace {

// The position a writing stream has reached: what it has written, drained
// or not. Only file streams keep a position.
int64_t logical_position(const FILE *stream) {
    if (stream->stream_kind != kind_file) return 0;
    return stream->window_offset + window_used(stream);
}

}  // namespace

extern "C" int fflush(FILE *stream) {
    if (stream == nullptr) return flush_all_streams();
    if (stream->has_error || stream_is_closed(stream)) return -1;

    // Pushed-back bytes and unread buffered input are dropped; the stream
    // continues from file_offset, which lies after that input.
    if (stream->direction == direction_one_pushed || stream->direction == direction_two_pushed)
        stream->direction = direction_reading;
    if (stream->direction == direction_reading) stream->buf_left = 0;
    if (stream->direction != direction_writing) {
        stream->direction = direction_neutral;
        return 0;
    }

    int64_t position = logical_position(stream);
    if (buffer_drain(stream, nullptr) != callback_ok) {
        mark_stream_failed(stream);
        return -1;
    }
    stream->direction = direction_neutral;
    stream->file_offset = position;
    stream->buf_left = 0;
    return 0;
}

int flush_all_streams() {
    int result = 0;
    for (FILE &stream : _files) {
        if (!stream_is_closed(&stream) && fflush(&stream) != 0) result = -1;
    }
    return result;
}

int line_output_flush() {
    int result = 0;
    for (FILE &stream : _files) {
        if (stream_is_closed(&stream) || stream.buffering != line_buffered) continue;
        if (stream.direction != direction_writing) continue;
        if (fflush(&stream) != 0) result = -1;
    }
    return result;
}
