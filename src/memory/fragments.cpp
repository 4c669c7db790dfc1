// Fragments: requests up to 2048 bytes are served from blocks cut into equal
// power-of-two pieces. The free fragments of one size form one list; those
// of one block are one contiguous stretch of it, which starts at the block's
// first free fragment.
#include "memory/heap.h"

namespace heap {
namespace {

using Link = heap_fragment_link;

// Fragment view of a block entry.
struct FragmentBlock {
    BlockEntry &entry;
    int32_t &shift() { return entry.first; }
    int32_t &free_count() { return entry.second; }
    int32_t &first_free() { return entry.third; }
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
        if (block.free_count() != 0) block.first_free() = ((uint32_t)fragment->next % block_size) >> shift;
        heap->chunks_used += 1;
        heap->bytes_used += size;
        heap->chunks_free -= 1;
        heap->bytes_free -= size;
        return fragment;
    }

    auto base = (uint32_t)allocate_run(heap, table, 1);
    if (!base) return nullptr;
    uint32_t count = block_size >> shift;
    for (uint32_t i = 1; i < count; i++) push(head, (Link *)(base + i * size));
    entry(heap, index_of(heap, base)) = {(int32_t)shift, (int32_t)(count - 1), (int32_t)(count - 1)};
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
        Link *first = (Link *)((uint32_t)block_start(address) + ((uint32_t)block.first_free() << shift));
        Link *last = first;
        for (uint32_t i = 1; i < free_count; i++) last = last->next;
        first->previous->next = last->next;
        if (last->next) last->next->previous = first->previous;
        entry(heap, index) = {0, 1, 0};
        heap->chunks_used += 1;
        heap->bytes_used += block_size;
        heap->chunks_free -= count;
        heap->bytes_free -= block_size;
        free_run(heap, table, index, 1);
    } else if (free_count != 0) {
        Link *first = (Link *)((uint32_t)block_start(address) + ((uint32_t)block.first_free() << shift));
        fragment->next = first->next;
        fragment->previous = first;
        if (first->next) first->next->previous = fragment;
        first->next = fragment;
        block.free_count() += 1;
    } else {
        block.free_count() = 1;
        block.first_free() = (address % block_size) >> shift;
        push(&heap->fragment_lists[shift], fragment);
    }
}

bool fragment_is_free(heap_descriptor *heap, uint32_t address) {
    FragmentBlock block{entry(heap, index_of(heap, address))};
    uint32_t shift = block.shift();
    auto *node = (Link *)((uint32_t)block_start(address) + ((uint32_t)block.first_free() << shift));
    for (int32_t i = 0; i < block.free_count() && node; i++, node = node->next)
        if ((uint32_t)node == address) return true;
    return false;
}

}  // namespace heap
