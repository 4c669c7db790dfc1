// strncmp: strcmp over at most `limit` bytes; 0 when the limit is 0. Bytes
// until `a` is at a word boundary, then a word of each string at a time
// while four bytes are left and the word of `b` stays inside its page.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" int strncmp(const char *a, const char *b, size_t limit) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (;;) {
        for (; limit > 0 && !is_aligned(left); left++, right++, limit--) {
            if (*left == 0 || *left != *right) return *left - *right;
        }
        for (uintptr_t words = words_before_page_end(right); words > 0 && limit >= word_size; words--) {
            uint32_t word = load_aligned(left);
            if (word != load(right) || zero_bytes(word) != 0) return difference_in_word(left, right);
            left += word_size;
            right += word_size;
            limit -= word_size;
        }
        // The limit or b's page is near: one byte, then on.
        if (limit == 0) return 0;
        if (*left == 0 || *left != *right) return *left - *right;
        left++;
        right++;
        limit--;
    }
}
