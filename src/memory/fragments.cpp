// Fragments: requests up to 2048 bytes are served from blocks cut into equal
// power-of-two pieces. The free fragments of one size form one list; those
// of one block are one contiguous stretch of it, which starts at the block's
// first free fragment.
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
#include "memory/heap.h"

namespace heap {
namespace {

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

Link *block_start(uint32_t address) { return (Link *)(address & ~(block_size - 1)); }

void push(Link *head, Link *node) {
    node->next = head->next;
    node->previous = head;
    if (head->next) head->next->previous = node;
    head->next = node;
}

void unlink(Link *node) {
    node->previous->next = node->next;
    if (node->next) node->next->previous = node->previous;
}

// Links the highest fragment not yet linked of the block that starts at
// `base` at the end of the list, behind `last` (the list's last node or its
// head); returns it.
Link *link_next_unlinked(FragmentBlock &block, uint32_t base, Link *last) {
    uint32_t index = block.unlinked();
    auto *node = (Link *)(base + (index << block.shift()));
    node->next = nullptr;
    node->previous = last;
    last->next = node;
    block.set(index, index - 1);
    return node;
}

}  // namespace

// The smallest t with 2^t >= size (size 8 … 2048).
uint32_t fragment_shift(uint32_t size) {
    uint32_t shift = 1;
    for (uint32_t rest = size - 1; (rest /= 2) != 0;) shift++;
    return shift;
}

void *allocate_fragment(heap_descriptor *heap, heap_operations *table, uint32_t shift) {
    uint32_t size = 1u << shift;
    Link *head = &heap->fragment_lists[shift];
    if (Link *fragment = head->next) {
        unlink(fragment);
        FragmentBlock block{entry(heap, index_of(heap, (uint32_t)fragment))};
        block.free_count() -= 1;
        if (block.free_count() != 0) {
            if (fragment->next) block.set(((uint32_t)fragment->next % block_size) >> shift, block.unlinked());
            else if (block.unlinked() != 0) link_next_unlinked(block, (uint32_t)block_start((uint32_t)fragment), fragment->previous);
        }
        heap->chunks_used += 1;
        heap->bytes_used += size;
        heap->chunks_free -= 1;
        heap->bytes_free -= size;
        return fragment;
    }

    auto base = (uint32_t)allocate_run(heap, table, 1);
    if (!base) return nullptr;
    uint32_t count = block_size >> shift;
    FragmentBlock block{entry(heap, index_of(heap, base))};
    block.shift() = (int32_t)shift;
    block.free_count() = (int32_t)(count - 1);
    block.set(0, count - 1);
    link_next_unlinked(block, base, head);
    heap->chunks_free += count - 1;
    heap->bytes_free += block_size - size;
    heap->bytes_used -= block_size - size;
    return (void *)base;
}

void free_fragment(heap_descriptor *heap, heap_operations *table, uint32_t address) {
    uint32_t index = index_of(heap, address);
    FragmentBlock block{entry(heap, index)};
    uint32_t shift = block.shift();
    uint32_t size = 1u << shift;
    uint32_t count = block_size >> shift;
    heap->chunks_used -= 1;
    heap->bytes_used -= size;
    heap->chunks_free += 1;
    heap->bytes_free += size;

    Link *fragment = (Link *)address;
    uint32_t free_count = block.free_count();
    if (free_count == count - 1) {
        // The last fragment in use: the block leaves the list as a whole.
        Link *first = (Link *)((uint32_t)block_start(address) + (block.first_free() << shift));
        Link *last = first;
        for (uint32_t i = 1 + block.unlinked(); i < free_count; i++) last = last->next;
        first->previous->next = last->next;
        if (last->next) last->next->previous = first->previous;
        entry(heap, index) = {0, 1, 0};
        heap->chunks_used += 1;
        heap->bytes_used += block_size;
        heap->chunks_free -= count;
        heap->bytes_free -= block_size;
        free_run(heap, table, index, 1);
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
