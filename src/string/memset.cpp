// memset: fills with the low byte of `value`. From 4 bytes on it stores
// words: one where the block starts and one where it ends, which may overlap
// the others, and aligned words between; shorter blocks byte by byte. From
// 256 bytes on the bulk goes sixteen bytes per store instead: under an
// emulator a vector store costs about what a word store does, and setting
// up the pattern is paid back long before that size.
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
    if (length < word_size) {
        for (; length > 0; length--) *to++ = byte;
        return destination;
    }
    uint32_t pattern = repeated(byte);
    unsigned char *end = to + length;
    store(to, pattern);
    store(end - word_size, pattern);
    auto *word = (unsigned char *)(((uintptr_t)to + word_size) & ~(word_size - 1));
    for (; word + 4 * word_size <= end; word += 4 * word_size) {
        store_aligned(word, pattern);
        store_aligned(word + 4, pattern);
        store_aligned(word + 8, pattern);
        store_aligned(word + 12, pattern);
    }
    for (; word + word_size <= end; word += word_size) store_aligned(word, pattern);
    return destination;
}
