// strlen: the number of bytes before the NUL, looked for in aligned chunks
// of sixteen bytes, two at a time from a 32-byte boundary on. Aligned chunks
// never reach into the next page, and neither does an aligned pair.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" size_t strlen(const char *text) {
    const unsigned char *chunk = chunk_start(text);
    const Chunk zero = repeated(0);
    // The first chunk may begin before the text: its bytes there do not count.
    uint32_t bits = equal_bits(load_aligned(chunk), zero) >> ((uintptr_t)text & (chunk_size - 1));
    if (bits) return first_bit(bits);
    chunk += chunk_size;
    if ((uintptr_t)chunk % (2 * chunk_size) != 0) {
        bits = equal_bits(load_aligned(chunk), zero);
        if (bits) return (size_t)(chunk + first_bit(bits) - (const unsigned char *)text);
        chunk += chunk_size;
    }
    for (;; chunk += 2 * chunk_size) {
        Chunk low = load_aligned(chunk), high = load_aligned(chunk + chunk_size);
        Chunk either = (Chunk)(low == zero) | (Chunk)(high == zero);
        if (__builtin_ia32_pmovmskb128(either) == 0) continue;
        bits = equal_bits(low, zero) | equal_bits(high, zero) << 16;
        return (size_t)(chunk + first_bit(bits) - (const unsigned char *)text);
    }
}
