/*
 * memalign on the main heap: the generic routine with its descriptor.
 */
#include "memory/main_heap.h"

extern "C" void *memalign(size_t alignment, size_t size) {
    return _memalign(alignment, size, &main_heap, &main_heap_table);
}
