// Runs of whole blocks: a circular, address-ordered list of free runs through
// entry 0, searched next-fit; freeing merges neighbours and gives a long
// enough free run at the top of the heap back to the core. The steps that
// freeing and taking single blocks need are inline in runs.h; here are the
// searches and the rarer steps.
#include "memory/runs.h"
#include "memory/deferred_give_back.h"

namespace heap {

uint32_t main_longest_free_run = 0xFFFFFFFFu;

namespace {

// Entries looked at below a freed run before the list is followed instead.
constexpr uint32_t downward_steps = 64;

// The free run below block `index` (0 when none is), from the entries below
// it (the end marks lead over free runs); `found` is false when the entries do not tell within a few steps.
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


// Next-fit from the search index by walking the runs; 0 when no run is long
// enough. `longest` receives the longest run passed.
uint32_t walk_runs(heap_descriptor *heap, uint32_t blocks, uint32_t &longest) {
    const BlockEntry *entries = table(heap);
    uint32_t start = heap->search_index;
    uint32_t index = start;
    longest = 0;
    // Entry 0 passes by itself: its length is 0 and `blocks` at least 1.
    do {
        const BlockEntry &run = entries[index];
        uint32_t length = (uint32_t)run.first;
        if (length >= blocks) return index;
        longest = length > longest ? length : longest;
        index = (uint32_t)run.second;
    } while (index != start);
    return 0;
}

// The same through the main heap's free-run index: the runs from the search
// index up, then those below it.
uint32_t find_by_index(heap_descriptor *heap, uint32_t blocks, uint32_t &longest) {
    const BlockEntry *entries = table(heap);
    uint32_t start = heap->search_index;
    // Most searches end where they start (entry 0 is no run: its length is 0).
    if ((uint32_t)entries[start].first >= blocks) return start;
    uint32_t bound = 0;
    uint32_t found = run_index::first_fit(entries, start ? start : 1, run_index::blocks_covered, blocks, bound);
    if (!found && start > 1) found = run_index::first_fit(entries, 1, start, blocks, bound);
    // Every run is shorter than the request, and none longer than the bounds.
    longest = bound < blocks ? bound : blocks - 1;
    return found;
}

// Next-fit from the search index; 0 when no run is long enough.
uint32_t find_run(heap_descriptor *heap, uint32_t blocks) {
    bool main = heap == &main_heap;
    if (main && blocks > main_longest_free_run) return 0;
    uint32_t longest = 0;
    uint32_t found;
    if (main && !run_index::main_index.out_of_service) {
        found = find_by_index(heap, blocks, longest);
    } else {
        found = walk_runs(heap, blocks, longest);
    }
    if (main && !found) main_longest_free_run = longest;
    return found;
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
    note_free_run(heap, highest, run_length(heap, highest));
    mark_end(entries_of(heap), highest);
    heap->bytes_free += missing * block_size;
    return highest;
}

}  // namespace

uint32_t free_run_below_far(heap_descriptor *heap, uint32_t index) {
    bool found;
    uint32_t before = free_run_below_by_entries(heap, index, found);
    return found ? before : free_run_below_by_list(heap, index);
}

void give_back_top(heap_descriptor *heap, heap_operations *table, uint32_t &run) {
    uint32_t length = run_length(heap, run);
    if (heap->heap_limit == 0 || run + length != heap->heap_limit ||
        core_end(heap, table) != address_of(heap, heap->heap_limit))
        return;
    heap->heap_limit -= length;
    table->core(-(int32_t)(length * block_size), heap);
    uint32_t previous = run_previous(heap, run);
    unlink_run(entries_of(heap), run);
    note_run_gone(heap, run);
    // Blocks no longer in the heap describe nothing.
    zero_bytes(&entry(heap, run), length * sizeof(BlockEntry));
    heap->chunks_free -= 1;
    heap->bytes_free -= length * block_size;
    run = previous;
}

void *allocate_run(heap_descriptor *heap, heap_operations *table, uint32_t blocks) {
    settle(heap);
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
    settle(heap);
    release_run(heap, table, index, blocks);
}

uint32_t free_run_holding(heap_descriptor *heap, uint32_t index) {
    for (uint32_t run = run_next(heap, 0); run != 0; run = run_next(heap, run)) {
        if (run > index) break;
        if (index < run + (uint32_t)run_length(heap, run)) return run;
    }
    return 0;
}

}  // namespace heap
