// strcmp: compares up to the first difference or the end of `a`; the result
// is the difference of the unsigned bytes there (0 when the strings match).
#include <string.h>

extern "C" int strcmp(const char *a, const char *b) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    while (*left != 0 && *left == *right) {
        left++;
        right++;
    }
    return *left - *right;
}
