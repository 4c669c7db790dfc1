// getchar: one byte of the standard input, with the stream held for the
// call. (The parentheses keep the header's inline macro out of the
// definition.)
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" int (getchar)(void) {
    HeldStream held(stdin);
    return get_byte(stdin);
}
