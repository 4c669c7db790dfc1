// memset: fills with the low byte of `value`. Blocks of 16 bytes or more are
// filled byte by byte up to the next 4-byte boundary, then in whole words,
// then the remaining bytes; shorter blocks byte by byte.
#include "string/word_moves.h"
#include <string.h>

extern "C" void *memset(void *destination, int value, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    unsigned char byte = (unsigned char)value;
    if (length >= 16) {
        for (; (uintptr_t)to % 4 != 0; length--) *to++ = byte;
        word_moves::fill_forward(to, byte * 0x01010101u, length / 4);
        length %= 4;
    }
    for (; length > 0; length--) *to++ = byte;
    return destination;
}
