// strlen: the number of bytes before the NUL, looked for sixteen bytes at a
// time in aligned chunks (which never reach into the next page).
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" size_t strlen(const char *text) {
    const unsigned char *chunk = chunk_start(text);
    const Chunk zero = repeated(0);
    // The first chunk may begin before the text: its bytes there do not count.
    uint32_t bits = equal_bits(load_aligned(chunk), zero) >> ((uintptr_t)text & (chunk_size - 1));
    if (bits) return first_bit(bits);
    for (;;) {
        chunk += chunk_size;
        bits = equal_bits(load_aligned(chunk), zero);
        if (bits) return (size_t)(chunk + first_bit(bits) - (const unsigned char *)text);
    }
}
