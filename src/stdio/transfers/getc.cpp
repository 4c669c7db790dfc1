// getc: one byte, with the stream held for the call. (The parentheses keep
// the header's inline macro of the same name out of the definition.)
#include "stdio/stream.h"
#include "stdio/stream_lock.h"

extern "C" int (getc)(FILE *stream) {
    HeldStream held(stream);
    return get_byte(stream);
}
