// _mstats and _malloc_find_object_address over any heap.
#include "memory/heap_paths.h"

using namespace heap;

namespace {

// The start of the live allocation that holds `address`, or 0 when the
// address lies in no live allocation (free memory, the block table, memory
// that is not the heap's).
uint32_t allocation_start(heap_descriptor *heap, uint32_t address) {
    if (!in_table(heap, address)) return 0;
    uint32_t index = index_of(heap, address);
    if (free_run_holding(heap, index)) return 0;
    const BlockEntry &block = entry(heap, index);
    if (block.first != 0) {
        if (!is_fragment_shift(block.first)) return 0;
        uint32_t start = address & ~((1u << block.first) - 1);
        return fragment_is_free(heap, start) ? 0 : start;
    }
    if (block.second == 0) return 0;  // the block table's own blocks
    if (block.second > 0) return address_of(heap, index);
    uint32_t first = index + block.second;
    const BlockEntry &head = entry(heap, first);
    // A trailing entry must lead back to a run that reaches this block.
    if (head.first != 0 || head.second <= 0 || first + head.second <= index) return 0;
    return address_of(heap, first);
}

}  // namespace

extern "C" {

struct mstats _mstats(heap_descriptor *heap, heap_operations *table) {
    struct mstats result;
    result.bytes_total = heap->initialised ? core_end(heap, table) - (uint32_t)heap->heap_base : 0;
    result.chunks_used = heap->chunks_used;
    result.bytes_used = heap->bytes_used;
    result.chunks_free = heap->chunks_free - deferred_surplus(heap);
    result.bytes_free = heap->bytes_free;
    return result;
}

// An aligned block starts at its aligned address; an address in the padding
// before it belongs to no allocation.
void *_malloc_find_object_address(void *address, heap_descriptor *heap, heap_operations *table) {
    LockedHeap locked(heap);
    settle(heap);
    uint32_t start = allocation_start(heap, (uint32_t)address);
    if (!start) return nullptr;
    if (AlignedRecord *record = aligned_record_over(heap, start)) {
        if ((uint32_t)address < record->aligned) return nullptr;
        return (void *)record->aligned;
    }
    return (void *)start;
}

}  // extern "C"
