// ungetc: pushes a byte back onto a reading (or neutral) stream; at most two
// are held, and the file itself is not touched.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" int ungetc(int c, FILE *stream) {
    if (c == EOF) return EOF;
    HeldStream held(stream);
    if (stream_is_closed(stream)) return EOF;
    if (stream->direction == direction_writing || stream->direction == direction_two_pushed) return EOF;
    unsigned char byte = (unsigned char)c;
    int32_t &left = window_left(stream);
    if (stream->direction < direction_one_pushed) {
        // The window's count waits until the pushed-back bytes are read.
        stream->stashed_left = left;
        left = 0;
        stream->direction = direction_one_pushed;
        stream->pushed_back[0] = byte;
    } else {
        stream->direction = direction_two_pushed;
        stream->pushed_back[1] = byte;
    }
    stream->at_eof = 0;
    return byte;
}
