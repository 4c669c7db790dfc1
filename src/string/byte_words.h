// Four bytes at a time in ordinary 32-bit registers, for the scanning and
// comparing string functions. Where programs run under an emulator that
// translates integer instructions to host code but carries out each vector
// instruction through a helper call, a word loop looks at several times as
// many bytes per unit of time as a 16-byte vector loop. A 4-byte load at a
// multiple of 4 never crosses a page, so a scan may read the whole aligned
// word that holds a string's last byte; unaligned loads are used only where
// every byte loaded belongs to the caller's range or the word is known to
// stay inside one page.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace byte_words {

typedef uint32_t LooseWord __attribute__((may_alias, aligned(1)));
typedef uint32_t Word __attribute__((may_alias));

constexpr uintptr_t word_size = 4;
constexpr uintptr_t page_size = 4096;
constexpr uint32_t ones = 0x01010101u;
constexpr uint32_t highs = 0x80808080u;

inline uint32_t load_aligned(const void *address) { return *(const Word *)address; }
inline uint32_t load(const void *address) { return *(const LooseWord *)address; }
inline void store_aligned(void *address, uint32_t value) { *(Word *)address = value; }

// Non-zero exactly when some byte of `word` is 0; the lowest set bit is the
// high bit of the first (lowest-addressed) zero byte. Bits above it may be
// set for bytes that are not zero.
inline uint32_t zero_bytes(uint32_t word) { return (word - ones) & ~word & highs; }

// The offset of the first zero byte that zero_bytes found.
inline unsigned first_zero(uint32_t zeros) { return (unsigned)__builtin_ctz(zeros) >> 3; }

inline bool is_aligned(const void *address) { return ((uintptr_t)address & (word_size - 1)) == 0; }

// Whole words that can be loaded from `address` before the next page.
inline uintptr_t words_before_page_end(const void *address) {
    return (page_size - ((uintptr_t)address & (page_size - 1))) / word_size;
}

// `byte` in every byte of a word.
inline uint32_t repeated(unsigned char byte) { return byte * ones; }

// Non-zero when some byte of `word` is 0 or equals the byte repeated in
// `pattern`; the lowest set bit marks the first such byte.
inline uint32_t byte_or_zero(uint32_t word, uint32_t pattern) {
    return zero_bytes(word) | zero_bytes(word ^ pattern);
}

// The first byte from `text` on that equals `byte` or is 0: the scan of
// strchr and strstr. Bytes before the first word boundary are looked at one
// by one; from there whole aligned words, which never cross a page.
inline const unsigned char *find_byte_or_end(const void *text, unsigned char byte) {
    auto *at = (const unsigned char *)text;
    for (; !is_aligned(at); at++)
        if (*at == byte || *at == 0) return at;
    const uint32_t pattern = repeated(byte);
    for (;; at += word_size) {
        uint32_t found = byte_or_zero(load_aligned(at), pattern);
        if (found) return at + first_zero(found);
    }
}

}  // namespace byte_words
