// memchr: the first of `length` bytes equal to the low byte of `value`, or
// null. Aligned chunks of sixteen bytes, the bits outside the block masked.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" void *memchr(const void *block, int value, size_t length) {
    if (length == 0) return nullptr;
    const unsigned char *start = (const unsigned char *)block;
    const unsigned char *chunk = chunk_start(start);
    const Chunk wanted = repeated((unsigned char)value);
    size_t skipped = (size_t)(start - chunk);
    uint32_t bits = equal_bits(load_aligned(chunk), wanted) >> skipped;
    // Bytes of the block left after this chunk; none when the block ends in it.
    size_t in_chunk = chunk_size - skipped;
    for (;;) {
        if (bits) {
            size_t offset = first_bit(bits);
            return offset < length ? (void *)(chunk + skipped + offset) : nullptr;
        }
        if (length <= in_chunk) return nullptr;
        length -= in_chunk;
        chunk += chunk_size;
        skipped = 0;
        in_chunk = chunk_size;
        bits = equal_bits(load_aligned(chunk), wanted);
    }
}
