// memcpy: whole words first, then the remaining 0-3 bytes. The blocks must
// not overlap (memmove handles overlap).
#include "string/word_moves.h"
#include <string.h>

extern "C" void *memcpy(void *destination, const void *source, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    const unsigned char *from = (const unsigned char *)source;
    word_moves::copy_forward(to, from, length / 4);
    for (size_t remaining = length % 4; remaining > 0; remaining--) *to++ = *from++;
    return destination;
}
