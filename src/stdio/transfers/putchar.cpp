// putchar: one byte on the standard output, with the stream held for the
// call. (The parentheses keep the header's inline macro out of the
// definition.)
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" int (putchar)(int c) {
    HeldStream held(stdout);
    return put_byte(c, stdout);
}
