// The main heap's deferred give-back. A program that allocates and frees one
// small block at a time cuts a fresh fragment block with every allocation
// and empties it with the free: the block goes back to the free runs and
// comes straight out of them again, fragment 0 first. On the main heap such
// a block waits instead, when giving it back and cutting the next fresh
// block would take exactly that block and leave every free run, link and end
// mark as it is now. While it waits its fragments are in no list: they would
// be the end of their list, after every other fragment of their size, so the
// list runs empty exactly where they would come next, and the next request
// of any size whose list is empty takes the block back as a fresh cut would
// take it (fragment 0 handed out, the highest fragment linked). Anything
// else that looks at the free runs or the block table (run allocation and
// freeing, another emptied block, reallocation, lookups, fork) first gives
// it back for real. The core is never moved by a give-back that waits, and
// _mstats counts the block as given back, so the statistics read as if it
// had been.
#pragma once
#include "memory/fragment_lists.h"
#include "memory/main_heap.h"

#pragma GCC visibility push(hidden)
namespace heap {

// Gives the waiting block back to the main heap's free runs, if one waits.
void settle_deferred(heap_descriptor *heap);

// Before anything that reads the free runs or the block table.
inline void settle(heap_descriptor *heap) {
    if (__builtin_expect(deferred_block.index != 0, 0)) settle_deferred(heap);
}

// How many more chunks the main heap's count of free chunks holds than it
// would with the waiting block given back.
uint32_t deferred_surplus(heap_descriptor *heap);

}  // namespace heap
#pragma GCC visibility pop
