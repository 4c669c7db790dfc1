// fputs: the string through the block write, so an unbuffered stream gets
// it in one write. On a fully buffered stream that is writing, the string
// is first copied straight into the window as far as it goes, in one pass
// that also finds its end.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <string.h>

namespace {

// Copies bytes of s into the window until its NUL or the window's end; the
// number copied.
uint32_t copy_into_window(FILE *stream, const char *s) {
    uint32_t room = stream->buf_capacity - window_used(stream);
    unsigned char *to = stream->buf_next;
    uint32_t copied = 0;
    while (copied < room && s[copied] != 0) {
        to[copied] = (unsigned char)s[copied];
        copied++;
    }
    stream->buf_next = to + copied;
    window_left(stream) = (int32_t)(room - copied);
    return copied;
}

}  // namespace

extern "C" int fputs(const char *s, FILE *stream) {
    HeldStream held(stream);
    if (stream->direction == direction_writing && stream->buffering == fully_buffered &&
        !stream_is_unusable(stream)) {
        s += copy_into_window(stream, s);
        if (*s == 0) return 0;
    }
    size_t length = strlen(s);
    if (length == 0) return 0;
    uint32_t taken = write_block(stream, s, (uint32_t)length);
    return taken == length && !stream->has_error ? 0 : EOF;
}
