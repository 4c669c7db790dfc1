// strcspn: the length of the initial run of `text` made of bytes not in
// `set`.
#include "string/byte_set.h"
#include <string.h>

extern "C" size_t strcspn(const char *text, const char *set) {
    ByteSet members(set);
    const unsigned char *bytes = (const unsigned char *)text;
    size_t length = 0;
    while (bytes[length] != 0 && !members.contains(bytes[length])) length++;
    return length;
}
