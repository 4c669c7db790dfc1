// strncpy: writes exactly `limit` bytes. The source is copied up to its NUL
// or the limit; when the NUL comes first, the rest is filled with NUL. When
// the limit comes first the destination is not terminated. Copy and fill
// are inline, so the call makes no further call.
#include "string/byte_fill.h"
#include "string/byte_words.h"
#include <string.h>

extern "C" char *strncpy(char *destination, const char *source, size_t limit) {
    size_t copied = byte_words::copy_string_bounded(destination, source, limit);
    byte_fill::fill((unsigned char *)destination + copied, 0, limit - copied);
    return destination;
}
