// The main heap's entry points, before any leak recording: the replacement
// slots when set (the debugging heap), else the generic functions, whose
// paths are inline here so that malloc and free make no further call.
#pragma once
#include "memory/main_heap.h"
#include "memory/heap_paths.h"

inline __attribute__((always_inline)) void *main_heap_malloc(size_t size) {
    if (auto replacement = main_heap_table.malloc_replacement) return replacement(size, &main_heap, &main_heap_table);
    return heap::locked_allocate(&main_heap, &main_heap_table, size);
}

inline __attribute__((always_inline)) void main_heap_free(void *address) {
    if (auto replacement = main_heap_table.free_replacement) return replacement(address, &main_heap, &main_heap_table);
    heap::locked_release(&main_heap, &main_heap_table, address);
}

inline __attribute__((always_inline)) void *main_heap_realloc(void *address, size_t size) {
    if (auto replacement = main_heap_table.realloc_replacement)
        return replacement(address, size, &main_heap, &main_heap_table);
    return heap::locked_reallocate(&main_heap, &main_heap_table, address, size);
}
