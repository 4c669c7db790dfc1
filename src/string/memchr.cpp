// memchr: the first of `length` bytes equal to the low byte of `value`, or
// null.
#include <string.h>

extern "C" void *memchr(const void *block, int value, size_t length) {
    const unsigned char *bytes = (const unsigned char *)block;
    unsigned char wanted = (unsigned char)value;
    for (size_t index = 0; index < length; index++) {
        if (bytes[index] == wanted) return (void *)(bytes + index);
    }
    return nullptr;
}
