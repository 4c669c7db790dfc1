// Filling a block with one byte value, shared by memset and strncpy's
// padding. From 4 bytes on it stores words: one where the block starts and
// one where it ends, which may overlap the others, and aligned words
// between; shorter blocks byte by byte. From 256 bytes on the bulk goes
// sixteen bytes per store instead: under an emulator a vector store costs
// about what a word store does, and setting up the pattern is paid back long
// before that size. Inline, so that callers make no call.
#pragma once
#include "string/byte_vectors.h"
#include "string/byte_words.h"

namespace byte_fill {

constexpr size_t vector_fill_from = 256;

inline void fill(unsigned char *to, unsigned char byte, size_t length) {
    using namespace byte_words;
    if (length >= vector_fill_from) {
        byte_vectors::fill_wide(to, byte, length);
        return;
    }
    if (length < word_size) {
        for (; length > 0; length--) *to++ = byte;
        return;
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
}

}  // namespace byte_fill
