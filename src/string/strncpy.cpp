// strncpy: writes exactly `limit` bytes. The source is copied up to its NUL
// or the limit; when the NUL comes first, the rest is filled with NUL. When
// the limit comes first the destination is not terminated.
#include "string/byte_words.h"
#include <string.h>

extern "C" char *strncpy(char *destination, const char *source, size_t limit) {
    size_t copied = byte_words::copy_string_bounded(destination, source, limit);
    memset(destination + copied, 0, limit - copied);
    return destination;
}
