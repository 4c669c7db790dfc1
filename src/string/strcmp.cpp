// strcmp: compares up to the first difference or the end of `a`; the result
// is the difference of the unsigned bytes there (0 when the strings match).
// Bytes until `a` is at a word boundary, then a word of each string at a
// time while the word of `b` stays inside its page; the word that differs
// or holds the end of `a` is finished byte by byte.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" int strcmp(const char *a, const char *b) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (;;) {
        for (; !is_aligned(left); left++, right++) {
            if (*left == 0 || *left != *right) return *left - *right;
        }
        for (uintptr_t words = words_before_page_end(right); words > 0; words--) {
            uint32_t word = load_aligned(left);
            if (word != load(right) || zero_bytes(word) != 0) return difference_in_word(left, right);
            left += word_size;
            right += word_size;
        }
        // Fewer than 4 bytes of b's page are left: one byte across.
        if (*left == 0 || *left != *right) return *left - *right;
        left++;
        right++;
    }
}
