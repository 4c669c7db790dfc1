// _malloc and _calloc over any heap.
#include "memory/heap_paths.h"

using namespace heap;

extern "C" {

void *_malloc(size_t size, heap_descriptor *heap, heap_operations *table) {
    return locked_allocate(heap, table, size);
}

// count × size must fit in 32 bits. The replacement slots are not consulted.
void *_calloc(size_t count, size_t size, heap_descriptor *heap, heap_operations *table) {
    uint64_t total = (uint64_t)count * size;
    if (total > 0xFFFFFFFFu) return nullptr;
    void *block = _malloc((size_t)total, heap, table);
    if (block) zero_bytes(block, (size_t)total);
    return block;
}

}  // extern "C"
