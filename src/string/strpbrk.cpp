// strpbrk: the first byte of `text` that is in `set`, or null.
#include "string/byte_set.h"
#include <string.h>

extern "C" char *strpbrk(const char *text, const char *set) {
    ByteSet members(set);
    for (const unsigned char *byte = (const unsigned char *)text; *byte != 0; byte++) {
        if (members.contains(*byte)) return (char *)byte;
    }
    return nullptr;
}
