// The heap's own byte moves: sixteen bytes at a time, the rest word-wise
// where both ends allow it; large blocks are cleared with aligned stores.
#include "memory/heap.h"
#include "string/byte_vectors.h"

namespace heap {

// Sixteen bytes at a time, each chunk loaded before it is stored, so that
// moving down over an overlapping source is safe; the rest word-wise.
void copy_bytes(void *destination, const void *source, size_t length) {
    auto *to = (uint8_t *)destination;
    auto *from = (const uint8_t *)source;
    for (; length >= 16; length -= 16, to += 16, from += 16) byte_vectors::store(to, byte_vectors::load(from));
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
    for (; length >= 16; length -= 16) {
        to -= 16;
        from -= 16;
        byte_vectors::store(to, byte_vectors::load(from));
    }
    while (length--) *--to = *--from;
}

void zero_bytes(void *destination, size_t length) {
    auto *to = (uint8_t *)destination;
    if (length >= byte_vectors::chunk_size) {
        byte_vectors::fill_wide(to, 0, length);
        return;
    }
    if (((uint32_t)to & 3) == 0) {
        for (; length >= 4; length -= 4, to += 4) *(uint32_t *)to = 0;
    }
    while (length--) *to++ = 0;
}

}  // namespace heap
