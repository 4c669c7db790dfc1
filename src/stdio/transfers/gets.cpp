// gets: one line of the standard input, without its newline. There is no
// bound: the caller supplies room for the whole line.
#include "stdio/stream.h"

extern "C" char *gets(char *s) {
    if (line_output_flush() != 0) return nullptr;
    size_t stored = 0;
    for (;;) {
        int c = __stdio_get_inline(stdin);
        if (c == EOF) {
            if (stdin->at_eof && stored > 0) break;
            return nullptr;
        }
        if (c == '\n') break;
        s[stored++] = (char)c;
    }
    s[stored] = 0;
    return s;
}
