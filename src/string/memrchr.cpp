// __memrchr: the last of `length` bytes equal to the low byte of `value`,
// searching from block + length - 1 down to block, or null. Bytes from the
// end down to a word boundary one by one, then whole aligned words, then the
// first few bytes: nothing outside the block is read.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" void *__memrchr(const void *block, int value, size_t length) {
    const unsigned char *start = (const unsigned char *)block;
    const unsigned char *end = start + length;
    unsigned char wanted = (unsigned char)value;
    for (; end > start && !is_aligned(end); end--)
        if (end[-1] == wanted) return (void *)(end - 1);
    const uint32_t pattern = repeated(wanted);
    for (; (size_t)(end - start) >= word_size; end -= word_size) {
        uint32_t equal = exact_zero_bytes(load_aligned(end - word_size) ^ pattern);
        if (equal) return (void *)(end - word_size + last_zero(equal));
    }
    for (; end > start; end--)
        if (end[-1] == wanted) return (void *)(end - 1);
    return nullptr;
}
