// The main heap's deferred give-back (deferred_give_back.h).
#include "memory/deferred_give_back.h"
#include "memory/runs.h"

namespace heap {

DeferredBlock deferred_block;

// A block given back later than it would have been misses no call of the
// main heap's free-pages operation: it passes on no range of one block.
static_assert(KERNEL_FREE_MEMORY_KEPT_BYTES > block_size);

namespace {

uint32_t fragments_per_block(uint32_t shift) { return block_size >> shift; }

// The highest fragment of the block at `base`.
Link *highest_fragment(uint32_t base, uint32_t shift) {
    return (Link *)(base + ((fragments_per_block(shift) - 1) << shift));
}

// Takes the waiting block's linked fragments (fragment 0 and the highest one;
// the others are not linked yet) out of their list and its fragments out of
// the free count; the record is cleared. Returns the block's index, or 0
// when none was waiting: a record whose block has been handed a fragment
// since is only cleared.
uint32_t unlink_waiting(heap_descriptor *heap) {
    uint32_t index = deferred_block.index;
    if (index == 0 || heap != &main_heap) return 0;
    deferred_block.index = 0;
    uint32_t shift = deferred_block.shift;
    uint32_t count = fragments_per_block(shift);
    const BlockEntry &block = entry(heap, index);
    if ((uint32_t)block.first != shift || (uint32_t)block.second != count) return 0;
    uint32_t base = address_of(heap, index);
    auto *first = (Link *)base;
    Link *last = highest_fragment(base, shift);
    first->previous->next = last->next;
    if (last->next) last->next->previous = first->previous;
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
    uint32_t index = unlink_waiting(heap);
    if (index == 0) return;
    entry(heap, index) = {0, 1, 0};
    link_freed_run(heap, &main_heap_table, index, 1);
}

// The block waits when it is still as it was cut (the highest fragment
// linked, at the end of its list, the others not linked yet); fragment 0
// goes back in front of the highest one. The main heap's free-pages
// operation passes on no range of one block, so no call of it is missed.
bool defer_fresh_block(BlockEntry &entry, uint32_t index, uint32_t address) {
    heap_descriptor *heap = &main_heap;
    FragmentBlock block{entry};
    uint32_t shift = block.shift();
    uint32_t count = fragments_per_block(shift);
    if ((uint32_t)entry.third != ((count - 1) | (count - 2) << 16)) return false;
    Link *last = highest_fragment(address, shift);
    if (last->next) return false;
    // Another block that waits is given back first (a record of this block
    // is stale: it was handed fragment 0 again).
    if (deferred_block.index != index) settle(heap);
    bool alone;
    if (!can_wait(heap, index, alone)) return false;
    auto *first = (Link *)address;
    Link *previous = last->previous;
    first->next = last;
    first->previous = previous;
    previous->next = first;
    last->previous = first;
    block.free_count() = (int32_t)count;
    block.set(0, count - 2);
    deferred_block = {index, shift, alone};
    return true;
}

void *recut_waiting(heap_descriptor *heap, uint32_t shift) {
    if (heap != &main_heap) return nullptr;
    DeferredBlock &waiting = deferred_block;
    uint32_t index = waiting.index;
    waiting.index = 0;
    BlockEntry &block = entry(heap, index);
    uint32_t old_count = fragments_per_block(waiting.shift);
    if ((uint32_t)block.first != waiting.shift || (uint32_t)block.second != old_count) return nullptr;
    uint32_t base = address_of(heap, index);
    Link *before = ((Link *)base)->previous;
    Link *after = highest_fragment(base, waiting.shift)->next;
    before->next = after;
    if (after) after->previous = before;
    // Given back, the block would have counted as one free run (or joined the
    // run above), which the cut takes again; its old fragments no longer
    // count as free and its new ones do, fragment 0 in use.
    uint32_t size = 1u << shift;
    uint32_t count = fragments_per_block(shift);
    heap->chunks_used += 1;
    heap->bytes_used += size;
    heap->bytes_free -= size;
    heap->chunks_free += count - 1 - old_count;
    // Cut as a fresh block is cut: the highest fragment linked, the others
    // not yet.
    Link *head = &heap->fragment_lists[shift];
    Link *highest = highest_fragment(base, shift);
    highest->next = nullptr;
    highest->previous = head;
    head->next = highest;
    block = {(int32_t)shift, (int32_t)(count - 1), (int32_t)((count - 1) | (count - 2) << 16)};
    return (void *)base;
}

uint32_t deferred_surplus(heap_descriptor *heap) {
    const DeferredBlock waiting = deferred_block;
    if (waiting.index == 0 || heap != &main_heap || !heap->initialised) return 0;
    const BlockEntry &block = entry(heap, waiting.index);
    uint32_t count = fragments_per_block(waiting.shift);
    if ((uint32_t)block.first != waiting.shift || (uint32_t)block.second != count) return 0;
    return count - (waiting.alone ? 1 : 0);
}

}  // namespace heap
