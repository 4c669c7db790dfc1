/*
 * setbuffer: full buffering on the caller's buffer, or unbuffered when none is given.
 */
#include "stdio/stream.h"

extern "C" int setbuffer(FILE *stream, char *buffer, size_t size) {
    if (buffer == nullptr) return setvbuf(stream, nullptr, unbuffered, 0);
    return setvbuf(stream, buffer, fully_buffered, size);
}
