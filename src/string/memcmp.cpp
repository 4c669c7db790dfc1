// memcmp: compares unsigned bytes; -1 or 1 at the first difference (the
// sign only, not the difference), 0 when all bytes are equal. Sixteen or
// sixty-four bytes at a time while that many are left, so every load stays
// in both blocks.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

namespace {

int sign_at(const unsigned char *left, const unsigned char *right, size_t offset) {
    return left[offset] < right[offset] ? -1 : 1;
}

}  // namespace

extern "C" int memcmp(const void *a, const void *b, size_t length) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    // Four chunks per test while 64 bytes are left; the one that differs is
    // found again by the single-chunk loop below.
    for (; length >= 4 * chunk_size; length -= 4 * chunk_size, left += 4 * chunk_size, right += 4 * chunk_size) {
        Chunk same = (Chunk)(load(left) == load(right)) & (Chunk)(load(left + chunk_size) == load(right + chunk_size)) &
                     (Chunk)(load(left + 2 * chunk_size) == load(right + 2 * chunk_size)) &
                     (Chunk)(load(left + 3 * chunk_size) == load(right + 3 * chunk_size));
        if (__builtin_ia32_pmovmskb128(same) != 0xFFFF) break;
    }
    for (; length >= chunk_size; length -= chunk_size, left += chunk_size, right += chunk_size) {
        uint32_t different = ~equal_bits(load(left), load(right)) & 0xFFFF;
        if (different) return sign_at(left, right, first_bit(different));
    }
    for (size_t index = 0; index < length; index++) {
        if (left[index] != right[index]) return sign_at(left, right, index);
    }
    return 0;
}
