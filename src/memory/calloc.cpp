#include "memory/entry_points.h"
#include "memory/heap.h"
#include "memory/leak_checking.h"

// count × size must fit in 32 bits; the block comes through the malloc slot.
extern "C" void *calloc(size_t count, size_t size) {
    uint64_t total = (uint64_t)count * size;
    if (total > 0xFFFFFFFFu) return nullptr;
    void *block = main_heap_malloc((size_t)total);
    if (block) heap::zero_bytes(block, (size_t)total);
    if (block && malloc_recording()) record_malloc_from(__builtin_frame_address(0), block, (size_t)total);
    return block;
}
