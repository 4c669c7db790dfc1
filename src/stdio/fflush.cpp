// fflush, and the two flushes over the whole stream table: the streams that
// are writing (fflush of null) and the line-buffered output streams (before
// input is read from a line-buffered stream, so that a prompt appears
// first). A record closed at exit counts as closed here as everywhere else.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <errno.h>

namespace {

// The position a writing stream has reached: what it has written, drained
// or not. Only file streams keep a position.
int64_t logical_position(const FILE *stream) {
    if (stream->stream_kind != kind_file) return 0;
    return stream->window_offset + window_used(stream);
}

// A reading stream gives up its buffered input and pushed-back bytes. Where
// the descriptor can be moved, it goes back to the byte after the last one
// the program took, so that the next transfer (a read, or a write on an
// update stream) continues exactly there. A descriptor without a position
// (a pipe, a terminal) keeps its place: the input already read is dropped.
void give_up_input(FILE *stream) {
    long long position = stream_position(stream);
    if (position < 0) position = 0;
    if (stream->seek_fn && (stream->stream_kind == kind_file || stream->stream_kind == kind_console) &&
        position != stream->file_offset) {
        int saved_errno = errno;
        long long target = position;
        if (stream->seek_fn(stream->descriptor, &target, SEEK_SET, stream->cookie) == callback_ok)
            stream->file_offset = target;
        errno = saved_errno;
    }
    stream->direction = direction_neutral;
    drop_window(stream);
}

}  // namespace

int flush_stream(FILE *stream) {
    if (stream->has_error || stream_is_closed(stream)) return -1;
    if (stream->direction != direction_writing) {
        if (stream->direction != direction_neutral) give_up_input(stream);
        return 0;
    }

    int64_t position = logical_position(stream);
    if (buffer_drain(stream, nullptr) != callback_ok) {
        mark_stream_failed(stream);
        return -1;
    }
    stream->direction = direction_neutral;
    stream->file_offset = position;
    window_left(stream) = 0;
    return 0;
}

extern "C" int fflush(FILE *stream) {
    if (stream == nullptr) return flush_all_streams();
    HeldStream held(stream);
    return flush_stream(stream);
}

namespace {

bool is_writing(const FILE &stream) {
    return !stream_is_closed(&stream) && stream.direction == direction_writing;
}

}  // namespace

// Streams that are reading keep their input: flushing everything must not
// throw away what a program has yet to read.
int flush_all_streams() {
    int result = 0;
    for (FILE &stream : _files) {
        if (!is_writing(stream)) continue;
        HeldStream held(&stream);
        if (is_writing(stream) && flush_stream(&stream) != 0) result = -1;
    }
    return result;
}

int line_output_flush(FILE *held) {
    int result = 0;
    for (FILE &stream : _files) {
        if (!is_writing(stream) || stream.buffering != line_buffered) continue;
        if (&stream == held) {
            if (flush_stream(&stream) != 0) result = -1;
            continue;
        }
        if (held == nullptr) {
            HeldStream other(&stream);
            if (is_writing(stream) && flush_stream(&stream) != 0) result = -1;
            continue;
        }
        // Busy in another thread: that thread's call ends with the stream
        // flushed as far as its buffering asks.
        TriedStream other(&stream);
        if (other.held() && is_writing(stream) && flush_stream(&stream) != 0) result = -1;
    }
    return result;
}
