// Sixteen bytes at a time with SSE2, for the scanning and comparing string
// functions. A 16-byte load at an address that is a multiple of 16 never
// crosses a page, so a scan may read a whole aligned chunk that holds its
// first or last byte without touching memory that the caller does not own;
// the chunk's bits outside the range are masked off. Unaligned loads are
// used only where every byte loaded is inside the caller's range, or where
// the chunk is known not to cross a page.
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

// One bit per byte of the chunk: set where the bytes of `a` and `b` are equal.
inline uint32_t equal_bits(Chunk a, Chunk b) { return (uint32_t)__builtin_ia32_pmovmskb128((Chunk)(a == b)); }

inline const unsigned char *chunk_start(const void *address) {
    return (const unsigned char *)((uintptr_t)address & ~(chunk_size - 1));
}

// Whether 16 bytes from `address` stay inside one page.
inline bool chunk_fits_page(const void *address) {
    return ((uintptr_t)address & (page_size - 1)) <= page_size - chunk_size;
}

inline unsigned first_bit(uint32_t bits) { return (unsigned)__builtin_ctz(bits); }

// The first byte from `text` on that equals `byte` or is 0: the scan of
// strchr, in aligned chunks.
inline const unsigned char *find_byte_or_end(const void *text, unsigned char byte) {
    const unsigned char *chunk = chunk_start(text);
    const Chunk wanted = repeated(byte);
    const Chunk zero = repeated(0);
    unsigned skipped = (unsigned)((uintptr_t)text & (chunk_size - 1));
    Chunk bytes = load_aligned(chunk);
    uint32_t bits = ((equal_bits(bytes, wanted) | equal_bits(bytes, zero)) >> skipped) << skipped;
    while (bits == 0) {
        chunk += chunk_size;
        bytes = load_aligned(chunk);
        bits = equal_bits(bytes, wanted) | equal_bits(bytes, zero);
    }
    return chunk + first_bit(bits);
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
