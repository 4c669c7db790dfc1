// memcmp: compares unsigned bytes; -1 or 1 at the first difference (the
// sign only, not the difference), 0 when all bytes are equal.
#include <string.h>

extern "C" int memcmp(const void *a, const void *b, size_t length) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (size_t index = 0; index < length; index++) {
        if (left[index] != right[index]) return left[index] < right[index] ? -1 : 1;
    }
    return 0;
}
