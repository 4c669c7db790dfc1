// strxfrm: the C locale's collation transform is the identity, so this is
// strncpy of at most `limit` bytes; the result is the length of the source,
// and a result of `limit` or more means the copy was cut short.
#include <string.h>

extern "C" size_t strxfrm(char *destination, const char *source, size_t limit) {
    strncpy(destination, source, limit);
    return strlen(source);
}
