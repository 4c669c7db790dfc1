// Runs of whole blocks, the steps that freeing and cutting single blocks
// for fragments share with runs.cpp, inline so that those paths make no
// further call in the common case.
//
// Freeing needs the free run just below the freed one. The entries of blocks
// inside a free run describe nothing, so the last block of every free run of
// two or more blocks carries an end mark, {-1, first block of the run, 0}:
// from the block below the freed run, the entries lead down over runs in use
// and fragment blocks to the free run below in a few steps.
#pragma once
#include "memory/heap.h"
#include "memory/free_run_index.h"
#include "kernel/records.h"

// The main heap's free-pages operation (main_heap.cpp): it passes on only
// ranges that the kernel does something with.
status_code main_heap_free_pages(void *address, size_t length) __attribute__((visibility("hidden")));

extern heap_descriptor main_heap __attribute__((visibility("hidden")));

#pragma GCC visibility push(hidden)
namespace heap {

constexpr int32_t end_mark = -1;

// No free run of the main heap is longer than this: a search for a longer
// one fails at once (runs.cpp). Every run that is freed, merged or extended
// raises it; a search that finds no run long enough lowers it to the longest
// run it passed, or to what the index's bounds allow.
extern uint32_t main_longest_free_run;

// The free run at `index` is `length` blocks long, newly or after growing.
inline void note_free_run(heap_descriptor *heap, uint32_t index, uint32_t length) {
    if (!run_index::describes(heap)) return;
    if (length > main_longest_free_run) main_longest_free_run = length;
    run_index::note_length(index, length);
}

// A free run of `length` blocks now starts at `index`.
inline void note_run_start(heap_descriptor *heap, uint32_t index, uint32_t length) {
    if (run_index::describes(heap)) run_index::note_start(index, length);
}

// The free run at `index` has given up its start to the rest at `rest`.
inline void note_moved_start(heap_descriptor *heap, uint32_t index, uint32_t rest, uint32_t length) {
    if (!run_index::describes(heap)) return;
    run_index::note_gone(index);
    run_index::note_start(rest, length);
}

inline void note_run_gone(heap_descriptor *heap, uint32_t index) {
    if (run_index::describes(heap)) run_index::note_gone(index);
}

// Marks the end of the free run at `index` (its length already set).
inline void mark_end(BlockEntry *entries, uint32_t index) {
    uint32_t length = entries[index].first;
    if (length > 1) entries[index + length - 1] = {end_mark, (int32_t)index, 0};
}

inline void unlink_run(BlockEntry *entries, uint32_t index) {
    int32_t next = entries[index].second;
    int32_t previous = entries[index].third;
    entries[previous].second = next;
    entries[next].third = previous;
}

// Takes `blocks` blocks from the front of the free run at `index`.
inline void *take_from_run(heap_descriptor *heap, uint32_t index, uint32_t blocks) {
    BlockEntry *entries = entries_of(heap);
    BlockEntry &run = entries[index];
    uint32_t length = run.first;
    if (length > blocks) {
        // The remainder takes the run's place in the list.
        uint32_t rest = index + blocks;
        int32_t next = run.second;
        int32_t previous = run.third;
        entries[rest] = {(int32_t)(length - blocks), next, previous};
        mark_end(entries, rest);
        entries[previous].second = rest;
        entries[next].third = rest;
        heap->search_index = rest;
        note_moved_start(heap, index, rest, length - blocks);
    } else {
        heap->search_index = run.second;
        unlink_run(entries, index);
        note_run_gone(heap, index);
        heap->chunks_free -= 1;
    }
    mark_in_use(heap, index, blocks);
    heap->chunks_used += 1;
    heap->bytes_used += blocks * block_size;
    heap->bytes_free -= blocks * block_size;
    return (void *)address_of(heap, index);
}

// Takes the first block of the free run at `index` out of the free runs,
// without counting it; its entry is the caller's to set.
inline void take_first_block(heap_descriptor *heap, uint32_t index) {
    BlockEntry *entries = entries_of(heap);
    const BlockEntry run = entries[index];
    if (run.first > 1) {
        uint32_t rest = index + 1;
        entries[rest] = {run.first - 1, run.second, run.third};
        mark_end(entries, rest);
        entries[run.third].second = rest;
        entries[run.second].third = rest;
        heap->search_index = rest;
        note_moved_start(heap, index, rest, run.first - 1);
    } else {
        entries[run.third].second = run.second;
        entries[run.second].third = run.third;
        heap->search_index = run.second;
        note_run_gone(heap, index);
        heap->chunks_free -= 1;
    }
}

// One block, as a block cut into fragments takes it: from the run at the
// search index when there is one, where the next-fit search stops at once.
inline void *allocate_block(heap_descriptor *heap, heap_operations *table) {
    if (heap->search_index != 0) return take_from_run(heap, heap->search_index, 1);
    return allocate_run(heap, table, 1);
}

// The free run below block `index` when neither the search index nor the
// run before it is (runs.cpp).
uint32_t free_run_below_far(heap_descriptor *heap, uint32_t index);

// The free run before block `index` (0 when none is). Most frees follow an
// allocation or a free nearby, so the search index or the run before it is
// the answer; else the entries below tell, and the list only when they take
// long.
inline uint32_t free_run_before(heap_descriptor *heap, const BlockEntry *entries, uint32_t index) {
    uint32_t search = heap->search_index;
    if (search < index) {
        uint32_t next = entries[search].second;
        if (next == 0 || next > index) return search;
    } else {
        uint32_t previous = entries[search].third;
        if (previous < index) return previous;
    }
    return free_run_below_far(heap, index);
}

// A free run that reaches the top of the heap goes back to the core when
// nobody else has moved the core's end since; `run` becomes the run below
// (runs.cpp).
void give_back_top(heap_descriptor *heap, heap_operations *table, uint32_t &run);

// The pages of a freed run to the free-pages operation; the main heap's is
// called directly.
inline void free_pages(heap_operations *table, uint32_t low, uint32_t length) {
    auto operation = table->free_pages;
    if (operation == main_heap_free_pages) {
        if (length >= KERNEL_FREE_MEMORY_KEPT_BYTES) main_heap_free_pages((void *)low, length);
    } else if (operation) {
        operation((void *)low, length);
    }
}

// Frees the in-use run of `blocks` blocks at `index`: merged with the free
// runs on either side, its pages handed on, a long enough run at the top
// given back to the core.
// link_freed_run is the same without the counting, for a caller that has
// counted the run as free itself.
inline __attribute__((always_inline)) void link_freed_run(heap_descriptor *heap, heap_operations *table,
                                                          uint32_t index, uint32_t blocks) {
    BlockEntry *entries = entries_of(heap);
    uint32_t before = free_run_before(heap, entries, index);

    uint32_t run = index;
    if (before != 0 && before + entries[before].first == index) {
        entries[before].first += blocks;
        run = before;
    } else {
        int32_t next = entries[before].second;
        entries[run] = {(int32_t)blocks, next, (int32_t)before};
        entries[next].third = run;
        entries[before].second = run;
        note_run_start(heap, run, blocks);
        heap->chunks_free += 1;
    }
    BlockEntry &merged = entries[run];
    uint32_t next = merged.second;
    if (next != 0 && run + merged.first == next) {
        merged.first += entries[next].first;
        int32_t after = entries[next].second;
        merged.second = after;
        entries[after].third = run;
        note_run_gone(heap, next);
        heap->chunks_free -= 1;
    }
    mark_end(entries, run);
    note_free_run(heap, run, merged.first);

    uint32_t low = address_of(heap, index);
    uint32_t high = low + blocks * block_size;
    if (high > low) free_pages(table, low, high - low);
    if ((uint32_t)merged.first >= trailing_free_threshold) give_back_top(heap, table, run);
    heap->search_index = run;
}

inline void release_run(heap_descriptor *heap, heap_operations *table, uint32_t index, uint32_t blocks) {
    heap->chunks_used -= 1;
    heap->bytes_used -= blocks * block_size;
    heap->bytes_free += blocks * block_size;
    link_freed_run(heap, table, index, blocks);
}

}  // namespace heap
#pragma GCC visibility pop
