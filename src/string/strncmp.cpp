// strncmp: strcmp over at most `limit` bytes; 0 when the limit is 0.
#include <string.h>

extern "C" int strncmp(const char *a, const char *b, size_t limit) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (size_t index = 0; index < limit; index++) {
        if (left[index] != right[index] || left[index] == 0) return left[index] - right[index];
    }
    return 0;
}
