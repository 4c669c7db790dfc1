// The main heap's deferred give-back. A program that allocates and frees one
// small block at a time cuts a fresh fragment block with every allocation
// and empties it with the free: the block goes back to the free runs and
// comes straight out of them again, fragment 0 first. On the main heap such
// a block waits instead, as it was cut, with fragment 0 back at the front of
// its free fragments, when giving it back and cutting the next fresh block
// would take exactly that block and leave every free run, link and end mark
// as it is now. Fragment 0 is then the first fragment of its size that is
// handed out next, as it would be after the give-back (every fragment ahead
// of it in its list is handed out first either way), and taking it leaves
// the block as a fresh cut leaves it. A fresh cut of another size takes the
// block back directly. Anything else that looks at the free runs or the
// block table (run allocation and freeing, another emptied block,
// reallocation, lookups, fork) first gives it back for real. The core is
// never moved by a give-back that waits, and _mstats counts the block as
// given back, so the statistics read as if it had been.
#pragma once
#include "memory/fragment_lists.h"
#include "memory/main_heap.h"
#include "memory/runs.h"

#pragma GCC visibility push(hidden)
namespace heap {

// The block that may be waiting (0: none); it waits while its entry says
// that all its fragments are free, which no other block's entry ever says.
// `alone` tells whether it would become a free run of its own (else it
// joins the free run right above it).
struct DeferredBlock {
    uint32_t index;
    uint32_t shift;
    bool alone;
};
extern DeferredBlock deferred_block;

// Gives the waiting block back to the main heap's free runs, if one waits.
void settle_deferred(heap_descriptor *heap);

// Before anything that reads the free runs or the block table.
inline void settle(heap_descriptor *heap) {
    if (__builtin_expect(deferred_block.index != 0, 0)) settle_deferred(heap);
}

// Whether the block at `index`, given back now, would become the run at the
// search index, joined to no run below and not given back to the core, so
// that cutting a fresh block would take it and put the search index back:
// true when the search index is the first free run above the block (0 when
// there is none). `alone` tells whether the run right above is another one.
inline bool can_wait(heap_descriptor *heap, uint32_t index, bool &alone) {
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

// The last fragment in use of the block at `index` was just freed (counted,
// not linked): true when the block waits, false when it is to be given back
// now. It waits when it is fragment 0 of a block still as it was cut (the
// highest fragment linked at the end of its list, the others not linked
// yet), on the main heap, where the block can wait.
inline bool defer_give_back(heap_descriptor *heap, heap_operations *table, FragmentBlock &block, uint32_t index,
                            uint32_t address) {
    // (The main heap's free-pages operation does nothing with one block.)
    if (heap != &main_heap) return false;
    // Another block that waits is given back first (a record of this block
    // is stale: it was handed fragment 0 again).
    if (deferred_block.index != index) settle(heap);
    uint32_t shift = block.shift();
    uint32_t count = block_size >> shift;
    if (address % block_size != 0 || (uint32_t)block.entry.third != ((count - 1) | (count - 2) << 16)) return false;
    auto *last = (Link *)(address + block_size - (1u << shift));
    if (last->next) return false;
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

// The waiting block, cut afresh into fragments of 2^shift (whose list is
// empty) as a block taken from the free runs is cut, fragment 0 handed out;
// null when none waits.
void *recut_waiting(heap_descriptor *heap, uint32_t shift);

// How many more chunks the main heap's count of free chunks holds than it
// would with the waiting block given back.
uint32_t deferred_surplus(heap_descriptor *heap);

}  // namespace heap
#pragma GCC visibility pop
