// Runs of whole blocks: a circular, address-ordered list of free runs through
// entry 0, searched next-fit; freeing merges neighbours and gives a long
// enough free run at the top of the heap back to the core.
//
// Freeing needs the free run just below the freed one. The entries of blocks
// inside a free run describe nothing, so the last block of every free run of
// two or more blocks carries an end mark, {-1, first block of the run, 0}:
// from the block below the freed run, the entries lead down over runs in use
// and fragment blocks to the free run below in a few steps. Only when that
// takes long (a long stretch of memory in use) does the search follow the
// free-run list instead, from the search index.
#include "memory/heap.h"

namespace heap {
namespace {

constexpr int32_t end_mark = -1;
// Entries looked at below a freed run before the list is followed instead.
constexpr uint32_t downward_steps = 64;

// Marks the end of the free run at `index` (its length already set).
void mark_end(heap_descriptor *heap, uint32_t index) {
    uint32_t length = run_length(heap, index);
    if (length > 1) entry(heap, index + length - 1) = {end_mark, (int32_t)index, 0};
}

// The free run below block `index` (0 when none is), from the entries below
// it; `found` is false when the entries do not tell within a few steps.
uint32_t free_run_below_by_entries(heap_descriptor *heap, uint32_t index, bool &found) {
    found = true;
    uint32_t block = index - 1;
    for (uint32_t step = 0; step < downward_steps && block != 0; step++) {
        const BlockEntry &below = entry(heap, block);
        if (below.first == end_mark) return below.second;  // the end of a longer free run
        if (below.first == 1) return block;                  // a free run of one block
        if (below.first != 0 && !is_fragment_shift(below.first)) break;  // not an entry this walk knows
        if (below.first == 0 && below.second < 0) block += below.second;  // to the first block of a run
        block -= 1;
    }
    found = block == 0;
    return 0;
}

// The free run below block `index` by the list, from the search index.
uint32_t free_run_below_by_list(heap_descriptor *heap, uint32_t index) {
    uint32_t before = heap->search_index;
    if (before > index) {
        while (before > index) before = run_previous(heap, before);
        return before;
    }
    do before = run_next(heap, before);
    while (before != 0 && before < index);
    return run_previous(heap, before);
}

void unlink_run(heap_descriptor *heap, uint32_t index) {
    int32_t next = run_next(heap, index);
    int32_t previous = run_previous(heap, index);
    run_next(heap, previous) = next;
    run_previous(heap, next) = previous;
}

// Takes `blocks` blocks from the front of the free run at `index`.
void *take_from_run(heap_descriptor *heap, uint32_t index, uint32_t blocks) {
    uint32_t length = run_length(heap, index);
    if (length > blocks) {
        // The remainder takes the run's place in the list.
        uint32_t rest = index + blocks;
        int32_t next = run_next(heap, index);
        int32_t previous = run_previous(heap, index);
        entry(heap, rest) = {(int32_t)(length - blocks), next, previous};
        mark_end(heap, rest);
        run_next(heap, previous) = rest;
        run_previous(heap, next) = rest;
        heap->search_index = rest;
    } else {
        heap->search_index = run_next(heap, index);
        unlink_run(heap, index);
        heap->chunks_free -= 1;
    }
    mark_in_use(heap, index, blocks);
    heap->chunks_used += 1;
    heap->bytes_used += blocks * block_size;
    heap->bytes_free -= blocks * block_size;
    return (void *)address_of(heap, index);
}

// Next-fit from the search index; 0 when no run is long enough.
uint32_t find_run(heap_descriptor *heap, uint32_t blocks) {
    uint32_t start = heap->search_index;
    uint32_t index = start;
    do {
        if (index != 0 && (uint32_t)run_length(heap, index) >= blocks) return index;
        index = run_next(heap, index);
    } while (index != start);
    return 0;
}

// When the highest free run ends at the top of a contiguous core, the core
// grows just enough for it to fit the request.
uint32_t extend_top_run(heap_descriptor *heap, heap_operations *table, uint32_t blocks) {
    uint32_t highest = run_previous(heap, 0);
    if (highest == 0 || heap->heap_limit == 0) return 0;
    uint32_t length = run_length(heap, highest);
    if (highest + length != heap->heap_limit) return 0;
    if (core_end(heap, table) != address_of(heap, heap->heap_limit)) return 0;
    uint32_t missing = blocks - length;
    if (!more_core(heap, table, missing * block_size)) return 0;
    // The table may have moved, and its old run may have merged below.
    highest = run_previous(heap, 0);
    run_length(heap, highest) += missing;
    mark_end(heap, highest);
    heap->bytes_free += missing * block_size;
    return highest;
}

}  // namespace

void *allocate_run(heap_descriptor *heap, heap_operations *table, uint32_t blocks) {
    uint32_t found = find_run(heap, blocks);
    if (!found) found = extend_top_run(heap, table, blocks);
    if (found) return take_from_run(heap, found, blocks);

    void *fresh = more_core(heap, table, blocks * block_size);
    if (!fresh) return nullptr;
    mark_in_use(heap, (uint32_t)index_of(heap, (uint32_t)fresh), blocks);
    heap->chunks_used += 1;
    heap->bytes_used += blocks * block_size;
    return fresh;
}

void free_run(heap_descriptor *heap, heap_operations *table, uint32_t index, uint32_t blocks) {
    heap->chunks_used -= 1;
    heap->bytes_used -= blocks * block_size;
    heap->bytes_free += blocks * block_size;

    // The free run before this one (0 when none is).
    bool found;
    uint32_t before = free_run_below_by_entries(heap, index, found);
    if (!found) before = free_run_below_by_list(heap, index);

    uint32_t low = address_of(heap, index);
    uint32_t high = low + blocks * block_size;

    uint32_t run = index;
    if (before != 0 && before + run_length(heap, before) == index) {
        run_length(heap, before) += blocks;
        run = before;
    } else {
        int32_t next = run_next(heap, before);
        entry(heap, run) = {(int32_t)blocks, next, (int32_t)before};
        run_previous(heap, next) = run;
        run_next(heap, before) = run;
        heap->chunks_free += 1;
    }
    uint32_t next = run_next(heap, run);
    if (next != 0 && run + run_length(heap, run) == next) {
        run_length(heap, run) += run_length(heap, next);
        int32_t after = run_next(heap, next);
        run_next(heap, run) = after;
        run_previous(heap, after) = run;
        heap->chunks_free -= 1;
    }
    mark_end(heap, run);

    if (table->free_pages && high > low) table->free_pages((void *)low, high - low);

    uint32_t length = run_length(heap, run);
    if (length >= trailing_free_threshold && heap->heap_limit != 0 && run + length == heap->heap_limit &&
        core_end(heap, table) == address_of(heap, heap->heap_limit)) {
        heap->heap_limit -= length;
        table->core(-(int32_t)(length * block_size), heap);
        uint32_t previous = run_previous(heap, run);
        unlink_run(heap, run);
        // Blocks no longer in the heap describe nothing.
        zero_bytes(&entry(heap, run), length * sizeof(BlockEntry));
        heap->chunks_free -= 1;
        heap->bytes_free -= length * block_size;
        run = previous;
    }
    heap->search_index = run;
}

uint32_t free_run_holding(heap_descriptor *heap, uint32_t index) {
    for (uint32_t run = run_next(heap, 0); run != 0; run = run_next(heap, run)) {
        if (run > index) break;
        if (index < run + (uint32_t)run_length(heap, run)) return run;
    }
    return 0;
}

}  // namespace heap
