// Allocation outside the fragment lists' fast path: the first allocation of
// a heap, whole runs, and requests past the largest size.
#include "memory/heap_paths.h"

namespace heap {

void *allocate_other(heap_descriptor *heap, heap_operations *table, size_t size) {
    if (size > largest_request) return nullptr;
    if (!heap->initialised && !initialise(heap, table)) return nullptr;
    if (size <= fragment_limit) return allocate_fragment(heap, table, fragment_shift(size));
    return allocate_run(heap, table, (size + block_size - 1) / block_size);
}

}  // namespace heap
