// The heap's own byte moves: word-wise where both ends allow it. The heap
// mostly moves whole blocks, so the word loop carries the work; large blocks
// are cleared sixteen bytes at a time.
#include "memory/heap.h"
#include "string/byte_vectors.h"

namespace heap {

void copy_bytes(void *destination, const void *source, size_t length) {
    auto *to = (uint8_t *)destination;
    auto *from = (const uint8_t *)source;
    if ((((uint32_t)to | (uint32_t)from) & 3) == 0) {
        for (; length >= 4; length -= 4, to += 4, from += 4) *(uint32_t *)to = *(const uint32_t *)from;
    }
    while (length--) *to++ = *from++;
}

// Overlapping moves: from the end when the destination lies above the source.
void move_bytes(void *destination, const void *source, size_t length) {
    auto *to = (uint8_t *)destination;
    auto *from = (const uint8_t *)source;
    if (to <= from || to >= from + length) {
        copy_bytes(to, from, length);
        return;
    }
    to += length;
    from += length;
    if ((((uint32_t)to | (uint32_t)from) & 3) == 0) {
        for (; length >= 4; length -= 4) {
            to -= 4;
            from -= 4;
            *(uint32_t *)to = *(const uint32_t *)from;
        }
    }
    while (length--) *--to = *--from;
}

void zero_bytes(void *destination, size_t length) {
    auto *to = (uint8_t *)destination;
    if (length >= 128) {
        byte_vectors::fill_wide(to, 0, length);
        return;
    }
    if (((uint32_t)to & 3) == 0) {
        for (; length >= 4; length -= 4, to += 4) *(uint32_t *)to = 0;
    }
    while (length--) *to++ = 0;
}

}  // namespace heap
