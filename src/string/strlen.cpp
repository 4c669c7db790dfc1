// strlen: the number of bytes before the NUL.
#include <string.h>

extern "C" size_t strlen(const char *text) {
    const char *end = text;
    while (*end != 0) end++;
    return (size_t)(end - text);
}
