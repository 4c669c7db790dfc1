// Fragments: the steps that are not on the fast paths of the fragment lists
// (fragment_lists.h): cutting a fresh block, linking the fragments of a
// freshly cut block one by one, and giving a block back when its last
// fragment in use is freed.
#include "memory/fragment_lists.h"
#include "memory/runs.h"
#include "memory/deferred_give_back.h"
#include "memory/heap_paths.h"

namespace heap {

Link *link_next_unlinked(FragmentBlock &block, uint32_t base, Link *last) {
    uint32_t index = block.unlinked();
    auto *node = (Link *)(base + (index << block.shift()));
    node->next = nullptr;
    node->previous = last;
    last->next = node;
    block.set(index, index - 1);
    return node;
}

// The block comes from the run at the search index when there is one (where
// the next-fit search for one block stops at once); the counts change by
// the fragment handed out, the others counting as free from the start.
void *cut_fresh_block(heap_descriptor *heap, heap_operations *table, uint32_t shift) {
    uint32_t size = 1u << shift;
    uint32_t count = block_size >> shift;
    uint32_t index = heap->search_index;
    uint32_t base;
    if (__builtin_expect(index != 0, 1)) {
        take_first_block(heap, index);
        base = address_of(heap, index);
        heap->chunks_used += 1;
        heap->bytes_used += size;
        heap->bytes_free -= size;
    } else {
        base = (uint32_t)allocate_run(heap, table, 1);
        if (!base) return nullptr;
        index = block_index(heap, base);
        heap->bytes_free += block_size - size;
        heap->bytes_used -= block_size - size;
    }
    heap->chunks_free += count - 1;
    FragmentBlock block{entry(heap, index)};
    block.shift() = (int32_t)shift;
    block.free_count() = (int32_t)(count - 1);
    block.set(0, count - 1);
    link_next_unlinked(block, base, &heap->fragment_lists[shift]);
    return (void *)base;
}

// The block leaves the list as a whole and is freed as a run of one block.
// Its fragments stop counting as free and the block starts counting as
// free: in use, the counts do not change.
void free_last_fragment(heap_descriptor *heap, heap_operations *table, FragmentBlock &block, uint32_t index,
                        uint32_t address) {
    uint32_t shift = block.shift();
    uint32_t count = block_size >> shift;
    uint32_t free_count = block.free_count();
    if (free_count == count) {
        // Freed twice, the block waiting to be given back: as if it had been.
        settle(heap);
        release_exact(heap, table, address);
        return;
    }
    // A block that waits goes back first; a record of this block, which was
    // handed fragment 0 again since, must not outlive it as a fragment block.
    settle(heap);
    Link *first = (Link *)((uint32_t)block_start(address) + (block.first_free() << shift));
    Link *last = first;
    for (uint32_t i = 1 + block.unlinked(); i < free_count; i++) last = last->next;
    first->previous->next = last->next;
    if (last->next) last->next->previous = first->previous;
    block.entry = {0, 1, 0};
    heap->chunks_free -= count;
    link_freed_run(heap, table, index, 1);
}

bool fragment_is_free(heap_descriptor *heap, uint32_t address) {
    FragmentBlock block{entry(heap, index_of(heap, address))};
    uint32_t shift = block.shift();
    uint32_t index = (address % block_size) >> shift;
    if (index != 0 && index <= block.unlinked()) return true;
    auto *node = (Link *)((uint32_t)block_start(address) + (block.first_free() << shift));
    int32_t linked = block.free_count() - (int32_t)block.unlinked();
    for (int32_t i = 0; i < linked && node; i++, node = node->next)
        if ((uint32_t)node == address) return true;
    return false;
}

}  // namespace heap
