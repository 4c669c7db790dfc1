// memchr: the first of `length` bytes equal to the low byte of `value`, or
// null. Bytes up to the first word boundary one by one, then two and one
// aligned words while eight and four or more bytes are left, then the last few bytes: nothing
// outside the block is read.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

extern "C" void *memchr(const void *block, int value, size_t length) {
    auto *at = (const unsigned char *)block;
    const unsigned char byte = (unsigned char)value;
    for (; length > 0 && !is_aligned(at); at++, length--)
        if (*at == byte) return (void *)at;
    const uint32_t pattern = repeated(byte);
    for (; length >= 2 * word_size; at += 2 * word_size, length -= 2 * word_size) {
        uint32_t low = zero_bytes(load_aligned(at) ^ pattern);
        uint32_t high = zero_bytes(load_aligned(at + word_size) ^ pattern);
        if (low) return (void *)(at + first_zero(low));
        if (high) return (void *)(at + word_size + first_zero(high));
    }
    for (; length >= word_size; at += word_size, length -= word_size) {
        uint32_t equal = zero_bytes(load_aligned(at) ^ pattern);
        if (equal) return (void *)(at + first_zero(equal));
    }
    for (; length > 0; at++, length--)
        if (*at == byte) return (void *)at;
    return nullptr;
}
