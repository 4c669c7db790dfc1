// fputs: the string through the block write, so an unbuffered stream gets
// it in one write.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <string.h>

extern "C" int fputs(const char *s, FILE *stream) {
    size_t length = strlen(s);
    HeldStream held(stream);
    if (length == 0) return 0;
    uint32_t taken = write_block(stream, s, (uint32_t)length);
    return taken == length && !stream->has_error ? 0 : EOF;
}
