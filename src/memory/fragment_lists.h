// The fragment lists: requests up to 2048 bytes are served from blocks cut
// into equal power-of-two pieces. The free fragments of one size form one
// list; those of one block are one contiguous stretch of it, which starts at
// the block's first free fragment.
//
// A fresh block is cut lazily. Its free fragments would be, in list order,
// the highest one down to fragment 1; only the highest is linked at once,
// and the block's entry keeps the count of those not yet linked (fragments
// 1 to that count). Such a block is cut only when its list is empty, and a
// block's stretch grows only behind its first free fragment, so the fragments
// not yet linked are always the end of the list, in descending order; one
// is linked each time the one before it is handed out. The addresses come
// out in the same order as if the whole block had been cut at once, and the
// free counts and statistics count them as free all along.
//
// Taking a fragment from a list and giving one back are inline here: they
// are the whole of most malloc and free calls.
#pragma once
#include "memory/heap.h"

extern heap_descriptor main_heap __attribute__((visibility("hidden")));

#pragma GCC visibility push(hidden)
namespace heap {

using Link = heap_fragment_link;

// Fragment view of a block entry. The third word holds the first free
// fragment in its low half and the count of fragments not yet linked in its
// high half.
struct FragmentBlock {
    BlockEntry &entry;
    int32_t &shift() { return entry.first; }
    int32_t &free_count() { return entry.second; }
    uint32_t first_free() const { return (uint32_t)entry.third & 0xFFFF; }
    uint32_t unlinked() const { return (uint32_t)entry.third >> 16; }
    void set(uint32_t first_free, uint32_t unlinked) { entry.third = (int32_t)(first_free | unlinked << 16); }
};

inline Link *block_start(uint32_t address) { return (Link *)(address & ~(block_size - 1)); }

inline void push(Link *head, Link *node) {
    node->next = head->next;
    node->previous = head;
    if (head->next) head->next->previous = node;
    head->next = node;
}

inline void unlink(Link *node) {
    node->previous->next = node->next;
    if (node->next) node->next->previous = node->previous;
}

// The smallest t with 2^t >= size (size 8 … 2048).
inline uint32_t fragment_shift(uint32_t size) { return size <= 8 ? 3 : 32 - (uint32_t)__builtin_clz(size - 1); }

// Out of line (fragments.cpp): a fresh block cut for list `shift`, its
// fragment 0 handed out; the next fragment not yet linked, linked behind
// `last`; freeing the last fragment in use of a block. The two called from
// malloc and free take their first arguments in registers.
__attribute__((regparm(3))) void *cut_fresh_block(heap_descriptor *heap, heap_operations *table, uint32_t shift);
Link *link_next_unlinked(FragmentBlock &block, uint32_t base, Link *last);
__attribute__((regparm(3))) void free_last_fragment(heap_descriptor *heap, heap_operations *table,
                                                   FragmentBlock &block, uint32_t index, uint32_t address);

// The main heap's deferred give-back (deferred_give_back.h). The block
// that may be waiting (index 0: none) waits while its entry says that all
// its fragments are free, which no other block's entry ever says; its
// fragments are then in no list. `alone` tells whether it would become a
// free run of its own, else it joins the free run right above it. The
// record outlives the block's waiting when the block is taken back.
struct DeferredBlock {
    uint32_t index;
    uint32_t shift;
    bool alone;
    // The block's entry and address: the table does not move while the
    // record lasts (its growth gives the block back first).
    BlockEntry *entry;
    uint32_t base;
};
extern DeferredBlock deferred_block;
// Fragment 0 of the main heap's block at `index`, as the block was cut, was
// freed last (counted, not linked): true when the block waits, false when it
// is to be given back now.
__attribute__((regparm(3))) bool defer_fresh_block(BlockEntry &entry, uint32_t index, uint32_t address);

inline uint32_t fragments_in_block(uint32_t shift) { return block_size >> shift; }
inline Link *highest_fragment(uint32_t base, uint32_t shift) {
    return (Link *)(base + ((fragments_in_block(shift) - 1) << shift));
}
// The third word of a block entry as a fresh cut leaves it: the highest
// fragment first free, all but it and fragment 0 not linked.
inline uint32_t fresh_cut_word(uint32_t count) { return (count - 1) | (count - 2) << 16; }

// The waiting block of the main heap, taken back for fragments of 2^shift
// (whose list is empty) as a fresh cut would take it from the free runs:
// fragment 0 handed out, the highest fragment linked; null when no block
// waits (a record whose block was taken back already is cleared). Out of
// line, so that malloc's common path keeps its registers; letting the block
// wait again is inline in free, where it costs the common path less than a
// call costs a program that allocates and frees one block at a time.
__attribute__((regparm(3))) void *take_waiting(heap_descriptor *heap, uint32_t shift);

// Fragment 0 of the block whose record is kept came back: the block waits
// again when it is still as the take left it (the highest fragment linked,
// at the end of its list). Nothing has changed the free runs, the search
// index or the heap limit since the record was made, for every such change
// gives a waiting block back first and clears the record; so the block can
// wait as it could then.
inline bool wait_again(BlockEntry &entry, uint32_t address, uint32_t shift) {
    uint32_t count = fragments_in_block(shift);
    if ((uint32_t)entry.third != fresh_cut_word(count)) return false;
    Link *last = highest_fragment(address, shift);
    if (last->next) return false;
    last->previous->next = nullptr;
    entry.second = (int32_t)count;
    entry.third = (int32_t)((count - 2) << 16);
    return true;
}

inline void count_fragment_taken(heap_descriptor *heap, uint32_t size) {
    heap->chunks_used += 1;
    heap->bytes_used += size;
    heap->chunks_free -= 1;
    heap->bytes_free -= size;
}

inline void *allocate_fragment(heap_descriptor *heap, heap_operations *table, uint32_t shift) {
    Link *head = &heap->fragment_lists[shift];
    Link *fragment = head->next;
    if (!fragment) {
        if (heap == &main_heap && deferred_block.index != 0)
            if (void *block = take_waiting(heap, shift)) return block;
        return cut_fresh_block(heap, table, shift);
    }
    unlink(fragment);
    FragmentBlock block{entry(heap, block_index(heap, (uint32_t)fragment))};
    block.free_count() -= 1;
    if (block.free_count() != 0) {
        if (fragment->next) block.set(((uint32_t)fragment->next % block_size) >> shift, block.unlinked());
        else if (block.unlinked() != 0) link_next_unlinked(block, (uint32_t)block_start((uint32_t)fragment), fragment->previous);
    }
    count_fragment_taken(heap, 1u << shift);
    return fragment;
}

inline __attribute__((always_inline)) void free_fragment(heap_descriptor *heap, heap_operations *table, uint32_t address) {
    uint32_t index = block_index(heap, address);
    FragmentBlock block{entry(heap, index)};
    uint32_t shift = block.shift();
    uint32_t size = 1u << shift;
    heap->chunks_used -= 1;
    heap->bytes_used -= size;
    heap->chunks_free += 1;
    heap->bytes_free += size;

    auto *fragment = (Link *)address;
    uint32_t free_count = block.free_count();
    // (All free is a block that waits to be given back: freed twice.)
    if (__builtin_expect(free_count >= (block_size >> shift) - 1, 0)) {
        if (address % block_size == 0 && heap == &main_heap) {
            if (deferred_block.index == index && wait_again(block.entry, address, shift)) return;
            if (defer_fresh_block(block.entry, index, address)) return;
        }
        free_last_fragment(heap, table, block, index, address);
    } else if (free_count != 0) {
        Link *first = (Link *)((uint32_t)block_start(address) + (block.first_free() << shift));
        fragment->next = first->next;
        fragment->previous = first;
        if (first->next) first->next->previous = fragment;
        first->next = fragment;
        block.free_count() += 1;
    } else {
        block.free_count() = 1;
        block.set((address % block_size) >> shift, 0);
        push(&heap->fragment_lists[shift], fragment);
    }
}

}  // namespace heap
#pragma GCC visibility pop
