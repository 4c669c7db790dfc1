// memcmp: compares unsigned bytes; -1 or 1 at the first difference (the
// sign only, not the difference), 0 when all bytes are equal. Sixteen bytes
// at a time as four words while that many are left, so every load stays in
// both blocks; the word that differs is then found again, and the byte in it.
#include "string/byte_words.h"
#include <string.h>

using namespace byte_words;

namespace {

int sign_at(const unsigned char *left, const unsigned char *right, size_t offset) {
    return left[offset] < right[offset] ? -1 : 1;
}

}  // namespace

extern "C" int memcmp(const void *a, const void *b, size_t length) {
    const unsigned char *left = (const unsigned char *)a;
    const unsigned char *right = (const unsigned char *)b;
    for (; length >= 4 * word_size; length -= 4 * word_size, left += 4 * word_size, right += 4 * word_size) {
        uint32_t different = (load(left) ^ load(right)) | (load(left + 4) ^ load(right + 4)) |
                             (load(left + 8) ^ load(right + 8)) | (load(left + 12) ^ load(right + 12));
        if (different) break;
    }
    for (; length >= word_size; length -= word_size, left += word_size, right += word_size) {
        uint32_t different = load(left) ^ load(right);
        // The lowest differing byte holds the lowest set bit.
        if (different) return sign_at(left, right, (unsigned)__builtin_ctz(different) >> 3);
    }
    for (size_t index = 0; index < length; index++) {
        if (left[index] != right[index]) return sign_at(left, right, index);
    }
    return 0;
}
