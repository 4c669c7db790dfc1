/*
 * malloc from the main heap, recorded with its own frame while malloc recording is on.
 */
#include "memory/entry_points.h"
#include "memory/leak_checking.h"
#include "support/hot_path.h"

extern "C" ON_HOT_PATH void *malloc(size_t size) {
    void *block = main_heap_malloc(size);
    if (block && malloc_recording()) record_malloc_from(__builtin_frame_address(0), block, size);
    return block;
}
