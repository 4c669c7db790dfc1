// _ftell: the 64-bit position of a stream, counting what is buffered.
//
// A reading stream's position is file_offset less what the stream holds
// and has not handed out: the rest of its window and its pushed-back bytes.
// (That is the window's start plus what was consumed from it whenever the
// window is current, and stays right when bytes were pushed back onto a
// stream that had no window yet.) A writing stream's position is the
// window's start plus what was written into it.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include "support/posix_edge.h"
#include <status.h>
#include <unistd.h>

namespace {

long long position_error() { return posix_edge::fail_with(ERR_POSIX_FPOS); }

// Writes of an append stream land at the end of the file, wherever the
// stream believed it was; only the descriptor knows where that left it.
// Pending output goes out first, so that it has landed too; then the
// record's offsets move by the difference between the descriptor's
// position and the one the record expected. False when the output could
// not be written.
bool follow_append_position(FILE *stream) {
    if (stream->direction == direction_writing && window_used(stream) != 0) {
        if (buffer_drain(stream, nullptr) != callback_ok) {
            mark_stream_failed(stream);
            return false;
        }
        // The next byte takes the slow path, which decides (by the
        // buffering mode) how much room the inline path gets.
        window_left(stream) = 0;
    }
    long long actual = 0;
    if (stream->seek_fn(stream->descriptor, &actual, SEEK_CUR, stream->cookie) != callback_ok)
        return true;  // a descriptor without a position: keep what the record says
    long long shift = actual - stream->file_offset;
    stream->file_offset += shift;
    stream->window_offset += shift;
    return true;
}

}  // namespace

long long stream_position(FILE *stream) {
    if (stream->stream_kind != kind_file && stream->stream_kind != kind_console) return -1;
    if (stream->has_error) return -1;
    if (stream->stream_kind == kind_file && (stream->access & access_append) && stream->seek_fn) {
        if (!follow_append_position(stream)) return -1;
    }

    uint32_t left = (uint32_t)window_left(stream);
    switch (stream->direction) {
    case direction_neutral:
        return stream->file_offset;
    case direction_writing:
        return stream->window_offset + window_used(stream);
    case direction_reading:
        return stream->file_offset - left;
    case direction_one_pushed:
        return stream->file_offset - (uint32_t)stream->stashed_left - 1;
    default:
        return stream->file_offset - (uint32_t)stream->stashed_left - 2;
    }
}

extern "C" long long _ftell(FILE *stream) {
    if (stream == nullptr) return position_error();
    HeldStream held(stream);
    // (A position of -1, after pushing a byte back at the start of the
    // file, is a position like any other.)
    if (stream->stream_kind != kind_file && stream->stream_kind != kind_console) return position_error();
    if (stream->has_error) return position_error();
    long long position = stream_position(stream);
    if (position == -1 && stream->has_error) return position_error();
    return position;
}
