// __memrchr: the last of `length` bytes equal to the low byte of `value`,
// searching from block + length - 1 down to block, or null.
#include <string.h>

extern "C" void *__memrchr(const void *block, int value, size_t length) {
    const unsigned char *bytes = (const unsigned char *)block;
    unsigned char wanted = (unsigned char)value;
    while (length > 0) {
        length--;
        if (bytes[length] == wanted) return (void *)(bytes + length);
    }
    return nullptr;
}
