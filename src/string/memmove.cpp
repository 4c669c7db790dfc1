// memmove: when the destination starts inside the source (destination -
// source, as an unsigned number, is less than the length) the block is
// copied from its end down: first the last length mod 4 bytes one by one,
// then whole words. Every other case copies upward exactly as memcpy does,
// which is safe when the destination lies below the source.
#include "string/word_moves.h"
#include <string.h>

extern "C" void *memmove(void *destination, const void *source, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    const unsigned char *from = (const unsigned char *)source;
    if ((uintptr_t)to - (uintptr_t)from >= length) {
        word_moves::copy_forward(to, from, length / 4);
        for (size_t remaining = length % 4; remaining > 0; remaining--) *to++ = *from++;
        return destination;
    }
    unsigned char *to_end = to + length;
    const unsigned char *from_end = from + length;
    for (size_t remaining = length % 4; remaining > 0; remaining--) *--to_end = *--from_end;
    word_moves::copy_backward(to_end, from_end, length / 4);
    return destination;
}
