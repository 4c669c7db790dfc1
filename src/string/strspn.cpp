// strspn: the length of the initial run of `text` made of bytes in `set`.
#include "string/byte_set.h"
#include <string.h>

extern "C" size_t strspn(const char *text, const char *set) {
    ByteSet members(set);
    const unsigned char *bytes = (const unsigned char *)text;
    size_t length = 0;
    while (members.contains(bytes[length])) length++;  // NUL is never a member
    return length;
}
