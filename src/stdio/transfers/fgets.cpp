// fgets: one line, or n - 1 bytes, whichever ends first. The line is taken
// from the window a run at a time, up to its newline.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

namespace {

// Where the first newline of bytes[0 .. count) is, or count. Four bytes at
// a time once the bytes are word-aligned; a word is read only when all of
// it lies within the count.
size_t newline_position(const unsigned char *bytes, size_t count) {
    size_t index = 0;
    while (index < count && ((uintptr_t)(bytes + index) & 3) != 0) {
        if (bytes[index] == '\n') return index;
        index++;
    }
    for (; index + 4 <= count; index += 4) {
        uint32_t word;
        __builtin_memcpy(&word, bytes + index, sizeof word);
        word ^= 0x0A0A0A0Au;
        if (((word - 0x01010101u) & ~word & 0x80808080u) != 0) break;
    }
    for (; index < count; index++)
        if (bytes[index] == '\n') return index;
    return count;
}

}  // namespace

// (Shared with gets, which drops the newline.)
int read_line(FILE *stream, char *s, size_t limit, bool keep_newline) {
    int32_t &left = window_left(stream);
    size_t stored = 0;
    while (stored < limit) {
        if (stream->direction == direction_reading && reading_window_left(stream) > 0) {
            size_t wanted = limit - stored;
            size_t count = (size_t)left < wanted ? (size_t)left : wanted;
            const unsigned char *from = stream->buf_next;
            size_t position = newline_position(from, count);
            bool newline = position < count;
            size_t taken = newline ? position + 1 : count;
            size_t kept = newline && !keep_newline ? position : taken;
            __builtin_memcpy(s + stored, from, kept);
            stream->buf_next += taken;
            left -= (int32_t)taken;
            stored += kept;
            if (newline) return (int)stored;
            continue;
        }
        int c = get_byte(stream);
        if (c == EOF) {
            // A partial line at the end of the data is a line; an error, or
            // the end with nothing read, is a failure.
            if (stream->at_eof && stored > 0) return (int)stored;
            return -1;
        }
        if (c == '\n' && !keep_newline) return (int)stored;
        s[stored++] = (char)c;
        if (c == '\n') return (int)stored;
    }
    return (int)stored;
}

extern "C" char *fgets(char *s, int n, FILE *stream) {
    if (n < 1) return nullptr;
    if (n == 1) {
        s[0] = 0;
        return s;
    }
    // The prompt goes out before the stream is held: flushing holds each
    // output stream in turn, and no call waits for one stream while
    // holding another.
    if (stream->buffering == line_buffered && line_output_flush(nullptr) != 0) return nullptr;
    HeldStream held(stream);
    if (stream_is_unusable(stream)) return nullptr;
    int stored = read_line(stream, s, (size_t)(n - 1), true);
    if (stored < 0) return nullptr;
    s[stored] = 0;
    return s;
}
