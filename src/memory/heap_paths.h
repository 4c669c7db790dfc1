// Allocation and freeing by address, inside the lock, and the locked forms
// that _malloc, _free, malloc and free share. The paths that most calls take
// (a fragment from its list, a fragment back to it) are inline here, so a
// small malloc or free is one function with no calls; everything else is out
// of line (allocation.cpp, fragments.cpp, runs.cpp).
#pragma once
#include "memory/fragment_lists.h"
#include "memory/deferred_give_back.h"

#pragma GCC visibility push(hidden)
namespace heap {

// Requests that do not take a fragment from an initialised heap: the first
// allocation, runs, and sizes past the largest request (allocation.cpp).
void *allocate_other(heap_descriptor *heap, heap_operations *table, size_t size);
// The exact address behind an aligned one, its record freed for reuse; the
// address itself when no record has it (aligned_blocks.cpp).
uint32_t exact_address_of(heap_descriptor *heap, uint32_t address);

inline __attribute__((always_inline)) void *allocate(heap_descriptor *heap, heap_operations *table, size_t size) {
    if (__builtin_expect(size <= fragment_limit && heap->initialised, 1))
        return allocate_fragment(heap, table, fragment_shift(size));
    return allocate_other(heap, table, size);
}

// Whether `address` can be looked up in the block table at all.
inline bool in_table(heap_descriptor *heap, uint32_t address) {
    return heap->initialised && address >= (uint32_t)heap->heap_base &&
           block_index(heap, address) < heap->table_capacity;
}

// Frees the allocation that starts exactly at `address` (no aligned lookup).
// Addresses the table cannot describe are not the heap's: ignored, and so
// is an address inside an allocation.
inline __attribute__((always_inline)) void release_exact(heap_descriptor *heap, heap_operations *table,
                                                         uint32_t address) {
    if (!in_table(heap, address)) return;
    uint32_t index = block_index(heap, address);
    const BlockEntry &block = entry(heap, index);
    if (block.first != 0) {
        if (__builtin_expect(is_fragment_shift(block.first) && address % (1u << block.first) == 0, 1))
            free_fragment(heap, table, address);
    } else if (block.second > 0 && address % block_size == 0) {
        free_run(heap, table, index, block.second);
    }
}

// Frees what `address` refers to, an aligned address included.
inline __attribute__((always_inline)) void release(heap_descriptor *heap, heap_operations *table, void *address) {
    if (!address) return;
    uint32_t exact = (uint32_t)address;
    if (heap->aligned_blocks) exact = exact_address_of(heap, exact);
    release_exact(heap, table, exact);
}

inline __attribute__((always_inline)) void *locked_allocate(heap_descriptor *heap, heap_operations *table,
                                                            size_t size) {
    LockedHeap locked(heap);
    return allocate(heap, table, size);
}

inline __attribute__((always_inline)) void locked_release(heap_descriptor *heap, heap_operations *table,
                                                          void *address) {
    if (!address) return;
    LockedHeap locked(heap);
    release(heap, table, address);
}

// Reallocation inside the lock (generic_realloc.cpp).
void *reallocate(heap_descriptor *heap, heap_operations *table, void *address, size_t size);

// Whether a reallocation of `address` to `size` bytes keeps it where and as
// it is, told without any change: a fragment whose size is still the one the
// new size needs, or a run whose block count stays and that does not turn
// into a fragment. Everything else goes through reallocate, which tells the
// same first.
inline bool stays_in_place(heap_descriptor *heap, uint32_t address, size_t size) {
    if (address == 0 || size == 0 || size > largest_request || heap->aligned_blocks || !in_table(heap, address))
        return false;
    const BlockEntry &block = entry(heap, block_index(heap, address));
    if (block.first != 0) {
        if (!is_fragment_shift(block.first) || address % (1u << block.first)) return false;
        uint32_t fragment_size = 1u << block.first;
        return size > fragment_size / 2 && size <= fragment_size;
    }
    return block.second > 0 && address % block_size == 0 && size > fragment_limit &&
           (size + block_size - 1) / block_size == (uint32_t)block.second;
}

inline __attribute__((always_inline)) void *locked_reallocate(heap_descriptor *heap, heap_operations *table,
                                                              void *address, size_t size) {
    LockedHeap locked(heap);
    settle(heap);
    if (stays_in_place(heap, (uint32_t)address, size)) return address;
    return reallocate(heap, table, address, size);
}

}  // namespace heap
#pragma GCC visibility pop
