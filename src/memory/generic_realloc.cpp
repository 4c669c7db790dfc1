// _realloc over any heap: fragments stay put while the size still needs
// their size; runs shrink in place, and grow in place when the free space
// around them allows, else move.
#include "memory/heap_paths.h"

using namespace heap;

namespace {

void *move_out_of_fragment(heap_descriptor *heap, heap_operations *table, uint32_t address,
                           uint32_t shift, size_t size) {
    uint32_t fragment_size = 1u << shift;
    if (size > fragment_size / 2 && size <= fragment_size) return (void *)address;
    void *moved = allocate(heap, table, size);
    if (!moved) return nullptr;
    copy_bytes(moved, (void *)address, size < fragment_size ? size : fragment_size);
    free_fragment(heap, table, address);
    return moved;
}

// Takes the run at `index` (just freed, data intact) back after a failed move.
void take_run_back(heap_descriptor *heap, heap_operations *table, uint32_t index, uint32_t blocks) {
    if (heap->search_index == index) {
        allocate(heap, table, blocks * block_size);
        return;
    }
    void *filler = allocate(heap, table, (index - heap->search_index) * block_size);
    allocate(heap, table, blocks * block_size);
    auto free_pages = table->free_pages;
    table->free_pages = nullptr;
    release_exact(heap, table, (uint32_t)filler);
    table->free_pages = free_pages;
}

void *grow_run(heap_descriptor *heap, heap_operations *table, uint32_t index, uint32_t blocks, size_t size) {
    // Free the run without giving anything back, so that its contents stay
    // while the new place is looked for (it may overlap the old one).
    uint32_t limit = heap->heap_limit;
    auto free_pages = table->free_pages;
    heap->heap_limit = 0;
    table->free_pages = nullptr;
    free_run(heap, table, index, blocks);
    table->free_pages = free_pages;
    heap->heap_limit = limit;

    uint32_t old_address = address_of(heap, index);
    void *moved = allocate(heap, table, size);
    if (!moved) {
        take_run_back(heap, table, index, blocks);
        return nullptr;
    }
    if ((uint32_t)moved != old_address) move_bytes(moved, (void *)old_address, blocks * block_size);
    return moved;
}

void *resize_run(heap_descriptor *heap, heap_operations *table, uint32_t address, size_t size) {
    uint32_t index = index_of(heap, address);
    uint32_t blocks = entry(heap, index).second;
    if (size <= fragment_limit) {
        if (void *moved = allocate(heap, table, size)) {
            copy_bytes(moved, (void *)address, size);
            free_run(heap, table, index, blocks);
            return moved;
        }
    }
    uint32_t needed = (size + block_size - 1) / block_size;
    if (needed < blocks) {
        uint32_t tail = index + needed;
        mark_in_use(heap, tail, blocks - needed);
        entry(heap, index).second = (int32_t)needed;
        heap->chunks_used += 1;
        free_run(heap, table, tail, blocks - needed);
        return (void *)address;
    }
    if (needed == blocks) return (void *)address;
    return grow_run(heap, table, index, blocks, size);
}

// An aligned block has no room of its own behind it: it moves.
void *move_aligned(heap_descriptor *heap, heap_operations *table, AlignedRecord *record, size_t size) {
    uint32_t exact = record->exact;
    uint32_t index = index_of(heap, exact);
    const BlockEntry &block = entry(heap, index);
    uint32_t capacity = block.first != 0 ? 1u << block.first : (uint32_t)block.second * block_size;
    uint32_t available = capacity - (record->aligned - exact);
    void *moved = allocate(heap, table, size);
    if (!moved) return nullptr;
    copy_bytes(moved, (void *)record->aligned, size < available ? size : available);
    record->aligned = 0;
    release_exact(heap, table, exact);
    return moved;
}

}  // namespace

namespace heap {

void *reallocate(heap_descriptor *heap, heap_operations *table, void *address, size_t size) {
    settle(heap);
    if (size == 0) {
        release(heap, table, address);
        return allocate(heap, table, 0);
    }
    if (!address) return allocate(heap, table, size);
    if (size > largest_request) return nullptr;
    auto where = (uint32_t)address;
    if (AlignedRecord *record = aligned_record_for(heap, where)) return move_aligned(heap, table, record, size);
    if (!in_table(heap, where)) return nullptr;

    const BlockEntry &block = entry(heap, index_of(heap, where));
    if (block.first != 0) {
        if (!is_fragment_shift(block.first) || where % (1u << block.first)) return nullptr;
        return move_out_of_fragment(heap, table, where, block.first, size);
    }
    if (block.second > 0 && where % block_size == 0) return resize_run(heap, table, where, size);
    return nullptr;  // not the start of an allocation
}

}  // namespace heap

extern "C" void *_realloc(void *address, size_t size, heap_descriptor *heap, heap_operations *table) {
    return locked_reallocate(heap, table, address, size);
}
