// memset: fills with the low byte of `value`. Blocks of 16 bytes or more get
// single bytes up to a 4-byte boundary, then whole words (four per step),
// then the bytes that are left; shorter blocks byte by byte. From 256 bytes
// on the bulk goes sixteen bytes per store instead: under an emulator a
// vector store costs about what a word store does, and setting up the
// pattern is paid back long before that size.
#include "string/byte_vectors.h"
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

namespace {

constexpr size_t vector_fill_from = 256;

}  // namespace

extern "C" void *memset(void *destination, int value, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    unsigned char byte = (unsigned char)value;
    if (length >= vector_fill_from) {
        byte_vectors::fill_wide(to, byte, length);
        return destination;
    }
    if (length >= 4 * word_size) {
        for (; !is_aligned(to); length--) *to++ = byte;
        uint32_t pattern = byte * ones;
        for (; length >= 4 * word_size; length -= 4 * word_size, to += 4 * word_size) {
            store_aligned(to, pattern);
            store_aligned(to + 4, pattern);
            store_aligned(to + 8, pattern);
            store_aligned(to + 12, pattern);
        }
        for (; length >= word_size; length -= word_size, to += word_size) store_aligned(to, pattern);
    }
    for (; length > 0; length--) *to++ = byte;
    return destination;
}
