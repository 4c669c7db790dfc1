// strcasecmp: compares the bytes lowered through the C locale's case table
// up to the first difference or the end of `a`; the result is the
// difference of the lowered unsigned bytes there. The same string twice is
// equal without a look.
#include <ctype.h>
#include <strings.h>

extern "C" int strcasecmp(const char *a, const char *b) {
    if (a == b) return 0;
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (;; left++, right++) {
        int lowered_left = __lower_map[*left];
        int lowered_right = __lower_map[*right];
        if (lowered_left != lowered_right || lowered_left == 0) return lowered_left - lowered_right;
    }
}
