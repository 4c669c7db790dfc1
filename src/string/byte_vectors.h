// Sixteen bytes at a time with SSE2, for filling and moving blocks. Unaligned
// loads and stores touch only bytes inside the caller's range.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace byte_vectors {

typedef char Chunk __attribute__((vector_size(16), may_alias));
typedef char LooseChunk __attribute__((vector_size(16), may_alias, aligned(1)));

constexpr uintptr_t chunk_size = 16;
constexpr uintptr_t page_size = 4096;

inline Chunk load_aligned(const void *address) { return *(const Chunk *)address; }
inline Chunk load(const void *address) { return *(const LooseChunk *)address; }
inline void store_aligned(void *address, Chunk value) { *(Chunk *)address = value; }
inline void store(void *address, Chunk value) { *(LooseChunk *)address = value; }

inline Chunk repeated(unsigned char byte) {
    char c = (char)byte;
    return (Chunk){c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
}

// Fills `chunks` chunks from `to`, a multiple of 16, eight at a time while
// it can; returns the end of what was filled.
inline unsigned char *fill_chunks(unsigned char *to, unsigned char byte, size_t chunks) {
    const Chunk pattern = repeated(byte);
    for (; chunks >= 8; chunks -= 8, to += 8 * chunk_size) {
#pragma GCC unroll 8
        for (unsigned k = 0; k < 8; k++) store_aligned(to + k * chunk_size, pattern);
    }
    for (; chunks > 0; chunks--, to += chunk_size) store_aligned(to, pattern);
    return to;
}

// Fills `length` bytes, at least 16: one chunk at the start and one at the
// end stored where they fall (they may overlap the aligned ones), the
// aligned chunks between them stored whole.
inline void fill_wide(unsigned char *to, unsigned char byte, size_t length) {
    const Chunk pattern = repeated(byte);
    unsigned char *end = to + length;
    store(to, pattern);
    auto *aligned = (unsigned char *)(((uintptr_t)to + chunk_size) & ~(chunk_size - 1));
    aligned = fill_chunks(aligned, byte, (size_t)(end - aligned) / chunk_size);
    store(end - chunk_size, pattern);
}

}  // namespace byte_vectors
