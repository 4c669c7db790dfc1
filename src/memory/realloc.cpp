#include "memory/entry_points.h"
#include "memory/leak_checking.h"

// Recorded also when the block stays where it was.
extern "C" void *realloc(void *address, size_t size) {
    void *block = main_heap_realloc(address, size);
    if (block && malloc_recording()) record_realloc_from(__builtin_frame_address(0), block, address, size);
    return block;
}
