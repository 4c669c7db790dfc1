// Allocation and freeing inside the lock: the choice between fragments and
// runs, and freeing by address.
#include "memory/fragment_lists.h"

namespace heap {

void *allocate(heap_descriptor *heap, heap_operations *table, size_t size) {
    if (size > largest_request) return nullptr;
    if (!heap->initialised && !initialise(heap, table)) return nullptr;
    if (size < smallest_request) size = smallest_request;
    if (size <= fragment_limit) return allocate_fragment(heap, table, fragment_shift(size));
    return allocate_run(heap, table, (size + block_size - 1) / block_size);
}

bool in_table(heap_descriptor *heap, uint32_t address) {
    if (!heap->initialised || address < (uint32_t)heap->heap_base) return false;
    int32_t index = index_of(heap, address);
    return index >= 1 && (uint32_t)index < heap->table_capacity;
}

void release_exact(heap_descriptor *heap, heap_operations *table, uint32_t address) {
    // Addresses the table cannot describe are not the heap's: ignored.
    if (!in_table(heap, address)) return;
    uint32_t index = index_of(heap, address);
    const BlockEntry &block = entry(heap, index);
    if (block.first != 0) {
        // Only the start of a fragment can be freed.
        if (is_fragment_shift(block.first) && address % (1u << block.first) == 0)
            free_fragment(heap, table, address);
    } else if (block.second > 0 && address % block_size == 0) {
        free_run(heap, table, index, block.second);
    }
}

void release(heap_descriptor *heap, heap_operations *table, void *address) {
    if (!address) return;
    uint32_t exact = (uint32_t)address;
    if (AlignedRecord *record = aligned_record_for(heap, exact)) {
        record->aligned = 0;
        exact = record->exact;
    }
    release_exact(heap, table, exact);
}

}  // namespace heap
