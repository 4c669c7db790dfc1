// memset: fills with the low byte of `value`. Blocks of 16 bytes or more are
// filled byte by byte up to the next 4-byte boundary, then in whole words,
// then the remaining bytes; shorter blocks byte by byte. Large blocks are
// filled with aligned sixteen-byte stores after the first 16-byte boundary.
#include "string/byte_vectors.h"
#include "string/word_moves.h"
#include <string.h>

// From this size on, the aligned stores pay for the alignment steps.
constexpr size_t wide_fill_threshold = 128;

extern "C" void *memset(void *destination, int value, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    unsigned char byte = (unsigned char)value;
    if (length >= wide_fill_threshold) {
        byte_vectors::fill_wide(to, byte, length);
        return destination;
    }
    if (length >= 16) {
        for (; (uintptr_t)to % 4 != 0; length--) *to++ = byte;
        word_moves::fill_forward(to, byte * 0x01010101u, length / 4);
        length %= 4;
    }
    for (; length > 0; length--) *to++ = byte;
    return destination;
}
