// strncasecmp: strcasecmp over at most `limit` bytes; 0 when the limit is 0
// or both arguments are the same string.
#include <ctype.h>
#include <strings.h>

extern "C" int strncasecmp(const char *a, const char *b, size_t limit) {
    if (a == b) return 0;
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (size_t index = 0; index < limit; index++) {
        int lowered_left = __lower_map[left[index]];
        int lowered_right = __lower_map[right[index]];
        if (lowered_left != lowered_right || lowered_left == 0) return lowered_left - lowered_right;
    }
    return 0;
}
