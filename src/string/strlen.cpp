// strlen: the number of bytes before the NUL, looked for a word at a time:
// bytes up to a multiple of 8, then two aligned words per step. Aligned
// words never reach into the next page.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" size_t strlen(const char *text) {
    const unsigned char *next = (const unsigned char *)text;
    for (; ((uintptr_t)next & (2 * word_size - 1)) != 0; next++) {
        if (*next == 0) return (size_t)(next - (const unsigned char *)text);
    }
    for (;; next += 2 * word_size) {
        uint32_t low = load_aligned(next), high = load_aligned(next + word_size);
        if ((zero_bytes(low) | zero_bytes(high)) == 0) continue;
        uint32_t zeros = zero_bytes(low);
        if (zeros == 0) {
            next += word_size;
            zeros = zero_bytes(high);
        }
        return (size_t)(next + first_zero(zeros) - (const unsigned char *)text);
    }
}
