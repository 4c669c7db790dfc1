// The main heap's deferred give-back (deferred_give_back.h).
#include "memory/deferred_give_back.h"
#include "memory/runs.h"
#include "support/hot_path.h"

namespace heap {

DeferredBlock deferred_block;

// A block given back later than it would have been misses no call of the
// main heap's free-pages operation: it passes on no range of one block.
static_assert(KERNEL_FREE_MEMORY_KEPT_BYTES > block_size);

namespace {

// Takes the waiting block's fragments out of the free count (they are in no
// list); the record is cleared. Returns the block's index, or 0 when none
// was waiting: a record whose block has been handed a fragment since is only
// cleared.
uint32_t stop_waiting(heap_descriptor *heap) {
    uint32_t index = deferred_block.index;
    if (index == 0 || heap != &main_heap) return 0;
    deferred_block.index = 0;
    uint32_t count = fragments_in_block(deferred_block.shift);
    const BlockEntry &block = entry(heap, index);
    if ((uint32_t)block.first != deferred_block.shift || (uint32_t)block.second != count) return 0;
    heap->chunks_free -= count;
    return index;
}

// Whether the block at `index`, given back now, would become the run at the
// search index, joined to no run below and not given back to the core, so
// that cutting a fresh block would take it and put the search index back:
// true when the search index is the first free run above the block (0 when
// there is none). `alone` tells whether the run right above is another one.
bool can_wait(heap_descriptor *heap, uint32_t index, bool &alone) {
    const BlockEntry *entries = table(heap);
    uint32_t above = heap->search_index;
    if (above != 0 && above <= index) return false;
    // Entry 0's previous run is the highest one.
    uint32_t below = (uint32_t)entries[above].third;
    if (below >= index || below + (uint32_t)entries[below].first == index) return false;
    alone = above != index + 1;
    if (!alone) {
        uint32_t merged = 1 + (uint32_t)entries[above].first;
        if (merged >= trailing_free_threshold && index + merged == heap->heap_limit) return false;
    }
    return true;
}

}  // namespace

void settle_deferred(heap_descriptor *heap) {
    uint32_t index = stop_waiting(heap);
    if (index == 0) return;
    entry(heap, index) = {0, 1, 0};
    link_freed_run(heap, &main_heap_table, index, 1);
}

// The block waits when it is still as it was cut (the highest fragment
// linked, at the end of its list, the others not linked yet); the highest
// fragment leaves the list, which the block's fragments would end, in order,
// after fragment 0 came back. The main heap's free-pages operation passes on
// no range of one block, so no call of it is missed.
ON_HOT_PATH bool defer_fresh_block(BlockEntry &entry, uint32_t index, uint32_t address) {
    heap_descriptor *heap = &main_heap;
    FragmentBlock block{entry};
    uint32_t shift = block.shift();
    uint32_t count = fragments_in_block(shift);
    if ((uint32_t)entry.third != fresh_cut_word(count)) return false;
    Link *last = highest_fragment(address, shift);
    if (last->next) return false;
    // Another block that waits is given back first (a record of this
    // block is only cleared: it is not all free).
    settle(heap);
    bool alone;
    if (!can_wait(heap, index, alone)) return false;
    last->previous->next = nullptr;
    block.free_count() = (int32_t)count;
    block.set(0, count - 2);
    deferred_block = {index, shift, alone, &entry, address};
    return true;
}

// The waiting block of the main heap, taken back for fragments of 2^shift
// (whose list is empty) as a fresh cut would take it from the free runs:
// fragment 0 handed out, the highest fragment linked. Given back, the block
// would have counted as one free run (or joined the run above), which the
// cut takes again; its old fragments no longer count as free and its new
// ones do. The record stays for when fragment 0 comes back. Null when no
// block waits (a record whose block was taken back already is cleared).
ON_HOT_PATH void *take_waiting(heap_descriptor *heap, uint32_t shift) {
    DeferredBlock &waiting = deferred_block;
    BlockEntry &block = *waiting.entry;
    uint32_t old_count = fragments_in_block(waiting.shift);
    if ((uint32_t)block.first != waiting.shift || (uint32_t)block.second != old_count) {
        waiting.index = 0;
        return nullptr;
    }
    uint32_t size = 1u << shift;
    uint32_t count = fragments_in_block(shift);
    heap->chunks_free += count - 1 - old_count;
    block = {(int32_t)shift, (int32_t)(count - 1), (int32_t)fresh_cut_word(count)};
    waiting.shift = shift;
    heap->chunks_used += 1;
    heap->bytes_used += size;
    heap->bytes_free -= size;
    uint32_t base = waiting.base;
    Link *head = &heap->fragment_lists[shift];
    auto *highest = (Link *)(base + block_size - size);
    highest->next = nullptr;
    highest->previous = head;
    head->next = highest;
    return (void *)base;
}

uint32_t deferred_surplus(heap_descriptor *heap) {
    const DeferredBlock waiting = deferred_block;
    if (waiting.index == 0 || heap != &main_heap || !heap->initialised) return 0;
    const BlockEntry &block = entry(heap, waiting.index);
    uint32_t count = fragments_in_block(waiting.shift);
    if ((uint32_t)block.first != waiting.shift || (uint32_t)block.second != count) return 0;
    return count - (waiting.alone ? 1 : 0);
}

}  // namespace heap
