// fgets: one line, or n - 1 bytes, whichever ends first.
#include "stdio/stream.h"

extern "C" char *fgets(char *s, int n, FILE *stream) {
    if (n < 1) return nullptr;
    if (n == 1) {
        s[0] = 0;
        return s;
    }
    if (stream->buffering == line_buffered && line_output_flush() != 0) return nullptr;
    int stored = 0;
    while (stored < n - 1) {
        int c = __stdio_get_inline(stream);
        if (c == EOF) {
            // A partial line at the end of the data is a line; an error, or
            // the end with nothing read, is a failure (what was stored
            // stays, unterminated).
            if (stream->at_eof && stored > 0) break;
            return nullptr;
        }
        s[stored++] = (char)c;
        if (c == '\n') break;
    }
    s[stored] = 0;
    return s;
}
