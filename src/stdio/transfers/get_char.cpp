// __get_char: the slow path of the inline character read. It is reached
// when the window is used up (or when another thread held the stream at the
// moment of the inline claim), and delivers pushed-back bytes and reports
// the end of data and errors.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

namespace {

// The pushed-back byte read next (the last one pushed), leaving the
// direction one step lower; the window's count comes back with the last one.
int take_pushed_back(FILE *stream) {
    bool two_pushed = stream->direction == direction_two_pushed;
    stream->direction--;
    if (!two_pushed) window_left(stream) = stream->stashed_left;
    return stream->pushed_back[two_pushed ? 1 : 0];
}

}  // namespace

int get_byte(FILE *stream) {
    int32_t &left = window_left(stream);
    // Bytes still in the window: an inline claim failed only because
    // another call held the stream at that moment, or an error that has
    // since been cleared hid them.
    if (stream->direction == direction_reading && !stream_is_unusable(stream) && reading_window_left(stream) > 0) {
        left--;
        return *stream->buf_next++;
    }
    left = 0;
    if (stream_is_unusable(stream)) return EOF;
    if (stream->direction == direction_writing || !(stream->access & access_read)) {
        mark_stream_failed(stream);
        return EOF;
    }
    if (stream->buffering == line_buffered && line_output_flush(stream) != 0) {
        mark_stream_failed(stream);
        return EOF;
    }
    if (stream->direction == direction_one_pushed || stream->direction == direction_two_pushed)
        return take_pushed_back(stream);

    stream->direction = direction_reading;
    int result = buffer_fill(stream, fill_aligned, nullptr);
    if (result == callback_ok && left != 0) {
        left--;
        return *stream->buf_next++;
    }
    if (result == callback_error) {
        stream->has_error = 1;
    } else {
        stream->direction = direction_neutral;
        stream->at_eof = 1;
    }
    left = 0;
    return EOF;
}

extern "C" int __get_char(FILE *stream) {
    HeldStream held(stream);
    return get_byte(stream);
}
