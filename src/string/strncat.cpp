// strncat: appends at most `limit` bytes of the source and always one NUL,
// so up to limit + 1 bytes are written after the destination's text.
#include "string/byte_words.h"
#include <string.h>

extern "C" char *strncat(char *destination, const char *source, size_t limit) {
    char *to = destination + strlen(destination);
    to[byte_words::copy_string_bounded(to, source, limit)] = 0;
    return destination;
}
