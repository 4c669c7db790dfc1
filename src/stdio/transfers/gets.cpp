// gets: one line of the standard input, without its newline. There is no
// bound: the caller supplies room for the whole line.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" char *gets(char *s) {
    if (line_output_flush(nullptr) != 0) return nullptr;
    HeldStream held(stdin);
    if (stream_is_unusable(stdin)) return nullptr;
    int stored = read_line(stdin, s, (size_t)-1, false);
    if (stored < 0) return nullptr;
    s[stored] = 0;
    return s;
}
