// strrchr: the last byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur. One pass: bytes up to
// a word boundary, then aligned words (which never cross a page), each
// tested for the byte and for the end; in the word that ends the string
// only the bytes up to its NUL count.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" char *strrchr(const char *text, int value) {
    auto *at = (const unsigned char *)text;
    const unsigned char wanted = (unsigned char)value;
    const unsigned char *last = nullptr;
    for (; !is_aligned(at); at++) {
        if (*at == wanted) last = at;
        if (*at == 0) return (char *)last;
    }
    const uint32_t pattern = repeated(wanted);
    for (;; at += word_size) {
        uint32_t word = load_aligned(at);
        uint32_t equal = exact_zero_bytes(word ^ pattern);
        uint32_t end = zero_bytes(word);
        if (end) {
            // Keep the bits up to and including the first zero byte's.
            equal &= end ^ (end - 1);
            return equal ? (char *)(at + last_zero(equal)) : (char *)last;
        }
        if (equal) last = at + last_zero(equal);
    }
}
