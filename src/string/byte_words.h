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
inline void store(void *address, uint32_t value) { *(LooseWord *)address = value; }

// Non-zero exactly when some byte of `word` is 0; the lowest set bit is the
// high bit of the first (lowest-addressed) zero byte. Bits above it may be
// set for bytes that are not zero.
inline uint32_t zero_bytes(uint32_t word) { return (word - ones) & ~word & highs; }

// A bit set exactly for each zero byte of `word` (the byte's high bit), with
// none set for other bytes: for scans that want the last zero byte.
inline uint32_t exact_zero_bytes(uint32_t word) {
    return ~(((word & ~highs) + ~highs) | word | ~highs);
}

// The offset of the last zero byte that exact_zero_bytes found.
inline unsigned last_zero(uint32_t zeros) { return (unsigned)(31 - __builtin_clz(zeros)) >> 3; }

// The offset of the first zero byte that zero_bytes found.
inline unsigned first_zero(uint32_t zeros) { return (unsigned)__builtin_ctz(zeros) >> 3; }

inline bool is_aligned(const void *address) { return ((uintptr_t)address & (word_size - 1)) == 0; }

// Whether `address` is a multiple of two words: two aligned words from there
// stay inside one page.
inline bool is_aligned_pair(const void *address) { return ((uintptr_t)address & (2 * word_size - 1)) == 0; }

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
// by one; from there whole aligned words (two at a time from a multiple of
// eight), which never cross a page.
inline const unsigned char *find_byte_or_end(const void *text, unsigned char byte) {
    auto *at = (const unsigned char *)text;
    for (; !is_aligned(at); at++)
        if (*at == byte || *at == 0) return at;
    if (!is_aligned_pair(at)) {
        uint32_t found = byte_or_zero(load_aligned(at), repeated(byte));
        if (found) return at + first_zero(found);
        at += word_size;
    }
    const uint32_t pattern = repeated(byte);
    for (;; at += 2 * word_size) {
        uint32_t low = byte_or_zero(load_aligned(at), pattern);
        uint32_t high = byte_or_zero(load_aligned(at + word_size), pattern);
        if (low) return at + first_zero(low);
        if (high) return at + word_size + first_zero(high);
    }
}

// Stores the bytes of `word` (which holds a zero byte) up to and including
// its first zero byte at `to`, and nothing after it; returns the address of
// that zero byte's copy.
inline char *store_through_nul(char *to, uint32_t word) {
    unsigned length = first_zero(zero_bytes(word));
    char *nul = to + length;
    if (length >= 2) {
        *(uint16_t __attribute__((may_alias, aligned(1))) *)to = (uint16_t)word;
        to += 2;
        word >>= 16;
    }
    if (to != nul) *to++ = (char)word;
    *to = 0;
    return nul;
}

// Copies the string at `from`, NUL included, to `to`; returns the address of
// the NUL written. Source bytes one by one up to a word boundary, then whole
// aligned source words until the word that holds the NUL.
inline char *copy_string(char *to, const char *from) {
    for (; !is_aligned(from); to++, from++)
        if ((*to = *from) == 0) return to;
    uint32_t word;
    for (;; to += 2 * word_size, from += 2 * word_size) {
        word = load_aligned(from);
        if (zero_bytes(word)) break;
        store(to, word);
        word = load_aligned(from + word_size);
        if (zero_bytes(word)) {
            to += word_size;
            break;
        }
        store(to + word_size, word);
    }
    return store_through_nul(to, word);
}

// Copies the bytes of the string at `from` before its NUL, at most `limit`
// of them, to `to` (no NUL is written); returns how many were copied.
inline size_t copy_string_bounded(char *to, const char *from, size_t limit) {
    size_t index = 0;
    for (; index < limit && !is_aligned(from + index); index++) {
        if (from[index] == 0) return index;
        to[index] = from[index];
    }
    for (; limit - index >= 2 * word_size; index += 2 * word_size) {
        uint32_t low = load_aligned(from + index);
        if (zero_bytes(low)) break;
        store(to + index, low);
        uint32_t high = load_aligned(from + index + word_size);
        if (zero_bytes(high)) {
            index += word_size;
            break;
        }
        store(to + index + word_size, high);
    }
    for (; limit - index >= word_size; index += word_size) {
        uint32_t word = load_aligned(from + index);
        if (zero_bytes(word)) break;
        store(to + index, word);
    }
    for (; index < limit && from[index] != 0; index++) to[index] = from[index];
    return index;
}

// The comparison result within the word at `left`, known to hold a
// difference from `right` or the NUL of `left`.
inline int difference_in_word(const unsigned char *left, const unsigned char *right) {
    for (;; left++, right++) {
        if (*left == 0 || *left != *right) return *left - *right;
    }
}

}  // namespace byte_words
