// strchr: the first byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur. Aligned chunks of
// sixteen bytes, each tested for the byte and for the end at once.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" char *strchr(const char *text, int value) {
    const unsigned char *chunk = chunk_start(text);
    const Chunk wanted = repeated((unsigned char)value);
    const Chunk zero = repeated(0);
    unsigned skipped = (unsigned)((uintptr_t)text & (chunk_size - 1));
    Chunk bytes = load_aligned(chunk);
    uint32_t bits = ((equal_bits(bytes, wanted) | equal_bits(bytes, zero)) >> skipped) << skipped;
    while (bits == 0) {
        chunk += chunk_size;
        bytes = load_aligned(chunk);
        bits = equal_bits(bytes, wanted) | equal_bits(bytes, zero);
    }
    const unsigned char *found = chunk + first_bit(bits);
    return *found == (unsigned char)value ? (char *)found : nullptr;
}
