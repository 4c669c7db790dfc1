// Aligned allocation. Fragments lie on multiples of their size and runs on
// multiples of 4096, so a power-of-two alignment up to 4096 only needs the
// request rounded. Any other alignment gets a block with room for the
// adjustment and a record that maps the aligned address back to the block.
#include "memory/heap_paths.h"

using namespace heap;

namespace heap {

AlignedRecord *aligned_record_for(heap_descriptor *heap, uint32_t address) {
    for (auto *record = (AlignedRecord *)heap->aligned_blocks; record; record = record->next)
        if (record->aligned == address) return record;
    return nullptr;
}

uint32_t exact_address_of(heap_descriptor *heap, uint32_t address) {
    AlignedRecord *record = aligned_record_for(heap, address);
    if (!record) return address;
    record->aligned = 0;
    return record->exact;
}

AlignedRecord *aligned_record_over(heap_descriptor *heap, uint32_t exact) {
    for (auto *record = (AlignedRecord *)heap->aligned_blocks; record; record = record->next)
        if (record->aligned != 0 && record->exact == exact) return record;
    return nullptr;
}

}  // namespace heap

namespace {

bool is_power_of_two(uint32_t value) { return (value & (value - 1)) == 0; }

// The request that leaves room for the aligned address plus `size`; above
// the largest request when no such block can exist.
uint64_t aligned_request(uint32_t alignment, uint32_t size) {
    if (is_power_of_two(alignment) && alignment <= block_size) {
        // At least one alignment unit: a smaller fragment would be aligned
        // to less than asked.
        uint64_t rounded = ((uint64_t)size + alignment - 1) / alignment * alignment;
        return rounded < alignment ? alignment : rounded;
    }
    return (uint64_t)(size ? size : 1) + alignment - 1;
}

AlignedRecord *free_record(heap_descriptor *heap, heap_operations *table) {
    for (auto *record = (AlignedRecord *)heap->aligned_blocks; record; record = record->next)
        if (record->aligned == 0) return record;
    auto *record = (AlignedRecord *)allocate(heap, table, sizeof(AlignedRecord));
    if (!record) return nullptr;
    record->next = (AlignedRecord *)heap->aligned_blocks;
    record->aligned = 0;
    heap->aligned_blocks = record;
    return record;
}

}  // namespace

extern "C" {

// An alignment of 0 asks for nothing beyond an ordinary allocation.
void *_memalign(size_t alignment, size_t size, heap_descriptor *heap, heap_operations *table) {
    if (table->memalign_replacement) return table->memalign_replacement(alignment, size, heap, table);
    if (alignment == 0) alignment = 1;
    uint64_t request = aligned_request(alignment, size);
    if (request > largest_request) return nullptr;

    LockedHeap locked(heap);
    auto block = (uint32_t)allocate(heap, table, (size_t)request);
    if (!block) return nullptr;
    if (block % alignment == 0) return (void *)block;

    AlignedRecord *record = free_record(heap, table);
    if (!record) {
        release_exact(heap, table, block);
        return nullptr;
    }
    record->exact = block;
    record->aligned = block + alignment - block % alignment;
    return (void *)record->aligned;
}

void *_valloc(size_t size, heap_descriptor *heap, heap_operations *table) {
    return _memalign(block_size, size, heap, table);
}

}  // extern "C"
