// The block table: its first construction, its growth, and the core that
// the heap obtains through the operations table.
#include "memory/heap.h"

namespace heap {

// Calls the core and moves the result up to a block boundary; slot 12 hears
// of every call.
void *aligned_core(heap_descriptor *heap, heap_operations *table, uint32_t size) {
    uint32_t result = (uint32_t)table->core((int32_t)size, heap);
    if (result && result % block_size) {
        uint32_t padding = block_size - result % block_size;
        if (table->core((int32_t)padding, heap)) {
            result += padding;
        } else {
            // The padding cannot be had: give the first piece back and fail.
            table->core(-(int32_t)size, heap);
            result = 0;
        }
    }
    if (table->after_core) table->after_core();
    return (void *)result;
}

bool initialise(heap_descriptor *heap, heap_operations *table) {
    if (table->before_initialisation) table->before_initialisation();
    void *first_table = aligned_core(heap, table, initial_capacity * sizeof(BlockEntry));
    if (!first_table) return false;
    zero_bytes(first_table, initial_capacity * sizeof(BlockEntry));
    heap->table_capacity = initial_capacity;
    heap->block_table = first_table;
    heap->search_index = 0;
    heap->heap_base = first_table;
    heap->bytes_used = initial_capacity * sizeof(BlockEntry);
    heap->chunks_used = 1;
    heap->initialised = 1;
    return true;
}

namespace {

// Moves the block table into a bigger one taken from the core; the old
// table's blocks become an ordinary free run.
bool grow_table(heap_descriptor *heap, heap_operations *table, uint32_t needed) {
    uint32_t capacity = heap->table_capacity;
    uint32_t new_capacity = capacity;
    while (new_capacity < needed) new_capacity *= 2;
    auto *new_table = (BlockEntry *)aligned_core(heap, table, new_capacity * sizeof(BlockEntry));
    if (!new_table) return false;
    copy_bytes(new_table, heap->block_table, capacity * sizeof(BlockEntry));
    zero_bytes(new_table + capacity, (new_capacity - capacity) * sizeof(BlockEntry));

    uint32_t old_index = (uint32_t)index_of(heap, (uint32_t)heap->block_table);
    uint32_t old_blocks = (capacity * sizeof(BlockEntry) + block_size - 1) / block_size;
    heap->block_table = new_table;
    mark_in_use(heap, old_index, old_blocks);
    heap->bytes_used += new_capacity * sizeof(BlockEntry);
    heap->chunks_used += 1;
    free_run(heap, table, old_index, old_blocks);
    heap->table_capacity = new_capacity;
    return true;
}

}  // namespace

void *more_core(heap_descriptor *heap, heap_operations *table, uint32_t size) {
    // The core takes a signed increment: 2 GB (a request just under the
    // largest one, rounded to blocks) would read as a negative one.
    if (size > 0x7FFFFFFFu) return nullptr;
    void *result = aligned_core(heap, table, size);
    if (!result) return nullptr;
    // A core that answers below the heap base (someone moved it back) cannot
    // be described by the table.
    if ((uint32_t)result < (uint32_t)heap->heap_base) {
        table->core(-(int32_t)size, heap);
        return nullptr;
    }
    uint32_t end_index = (uint32_t)index_of(heap, (uint32_t)result + size);
    if (end_index > heap->table_capacity && !grow_table(heap, table, end_index)) {
        table->core(-(int32_t)size, heap);
        return nullptr;
    }
    heap->heap_limit = end_index;
    return result;
}

}  // namespace heap
