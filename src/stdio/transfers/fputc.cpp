// fputc: one byte, with the stream held for the call. (The parentheses keep
// the header's inline macro of the same name out of the definition.)
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" int (fputc)(int c, FILE *stream) {
    HeldStream held(stream);
    return put_byte(c, stream);
}
