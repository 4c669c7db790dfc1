// strncpy: writes exactly `limit` bytes. The source is copied up to its NUL
// or the limit; when the NUL comes first, the rest is filled with NUL. When
// the limit comes first the destination is not terminated.
#include <string.h>

extern "C" char *strncpy(char *destination, const char *source, size_t limit) {
    size_t index = 0;
    for (; index < limit && source[index] != 0; index++) destination[index] = source[index];
    for (; index < limit; index++) destination[index] = 0;
    return destination;
}
