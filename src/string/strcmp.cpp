// strcmp: compares up to the first difference or the end of `a`; the result
// is the difference of the unsigned bytes there (0 when the strings match).
// Sixteen bytes of each string at a time while neither chunk reaches into
// the next page; byte by byte across a page boundary.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" int strcmp(const char *a, const char *b) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    const Chunk zero = repeated(0);
    for (;;) {
        if (chunk_fits_page(left) && chunk_fits_page(right)) {
            Chunk left_bytes = load(left);
            uint32_t stop = (~equal_bits(left_bytes, load(right)) & 0xFFFF) | equal_bits(left_bytes, zero);
            if (stop) {
                unsigned offset = first_bit(stop);
                return left[offset] - right[offset];
            }
            left += chunk_size;
            right += chunk_size;
            continue;
        }
        // Up to the next page boundary of either string, one byte at a time.
        for (unsigned count = 0; count < chunk_size; count++, left++, right++) {
            if (*left == 0 || *left != *right) return *left - *right;
        }
    }
}
