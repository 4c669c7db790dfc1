// memset: fills with the low byte of `value`. Blocks of 16 bytes or more are
// filled sixteen bytes at a time: a chunk at each end where it falls, aligned
// chunks between; shorter blocks byte by byte.
#include "string/byte_vectors.h"
#include <string.h>

extern "C" void *memset(void *destination, int value, size_t length) {
    unsigned char *to = (unsigned char *)destination;
    unsigned char byte = (unsigned char)value;
    if (length >= byte_vectors::chunk_size) {
        byte_vectors::fill_wide(to, byte, length);
        return destination;
    }
    for (; length > 0; length--) *to++ = byte;
    return destination;
}
