// strncpy: writes exactly `limit` bytes. The source is copied up to its NUL
// or the limit; when the NUL comes first, the rest is filled with NUL. When
// the limit comes first the destination is not terminated.
#include "string/byte_words.h"
#include <string.h>

// Fewer NULs than this are stored in place rather than through memset.
constexpr size_t short_fill = 16;

extern "C" char *strncpy(char *destination, const char *source, size_t limit) {
    size_t copied = byte_words::copy_string_bounded(destination, source, limit);
    size_t rest = limit - copied;
    if (rest < short_fill) {
        for (char *to = destination + copied; rest > 0; rest--) *to++ = 0;
    } else {
        memset(destination + copied, 0, rest);
    }
    return destination;
}
