// The generic heap's private view: constants, the block table, and the steps
// that the exported functions compose. Every step here runs with the heap's
// lock held and never takes it again.
#pragma once
#include "support/locks.h"
#include <malloc.h>
#include <stddef.h>
#include <stdint.h>

static_assert(sizeof(heap_fragment_link) == 8);
static_assert(sizeof(heap_descriptor) == 148);
static_assert(offsetof(heap_descriptor, lock_count) == 4);
static_assert(offsetof(heap_descriptor, initialised) == 8);
static_assert(offsetof(heap_descriptor, heap_base) == 12);
static_assert(offsetof(heap_descriptor, block_table) == 16);
static_assert(offsetof(heap_descriptor, table_capacity) == 20);
static_assert(offsetof(heap_descriptor, search_index) == 24);
static_assert(offsetof(heap_descriptor, heap_limit) == 28);
static_assert(offsetof(heap_descriptor, fragment_lists) == 32);
static_assert(offsetof(heap_descriptor, aligned_blocks) == 128);
static_assert(offsetof(heap_descriptor, chunks_used) == 132);
static_assert(offsetof(heap_descriptor, bytes_free) == 144);
static_assert(sizeof(heap_operations) == 48);
static_assert(offsetof(heap_operations, core) == 4);
static_assert(offsetof(heap_operations, memalign_replacement) == 20);
static_assert(offsetof(heap_operations, saved_realloc) == 32);
static_assert(offsetof(heap_operations, after_core) == 44);
static_assert(sizeof(struct mstats) == 20);

// Nothing of the heap's own is seen outside the library: calls between its
// steps need no global offset table.
#pragma GCC visibility push(hidden)
namespace heap {

constexpr uint32_t block_size = 4096;
constexpr uint32_t smallest_request = 8;
constexpr uint32_t fragment_limit = 2048;
constexpr uint32_t largest_request = 0x7FFFFFFE;
constexpr uint32_t initial_capacity = 1024;
constexpr uint32_t trailing_free_threshold = 8;

// One block-table entry: three words read one of four ways (see the
// accessors below). Entry 0 is the sentinel of the free-run list.
struct BlockEntry {
    int32_t first;
    int32_t second;
    int32_t third;
};
static_assert(sizeof(BlockEntry) == 12);

// An aligned-block record, allocated from the heap itself.
struct AlignedRecord {
    AlignedRecord *next;
    uint32_t aligned;  // address handed out; 0 = free for reuse
    uint32_t exact;    // the underlying allocation
};
static_assert(sizeof(AlignedRecord) == 12);

// The heap lock lives in the descriptor's first two words; every access of
// the library goes through this one type.
static_assert(sizeof(CountingLock) == 8);
inline CountingLock &lock_of(heap_descriptor *heap) {
    return *reinterpret_cast<CountingLock *>(&heap->lock_semaphore);
}

// Holds the heap lock for a scope.
class LockedHeap {
public:
    explicit LockedHeap(heap_descriptor *heap) : heap_(heap) { lock_of(heap_).lock(); }
    ~LockedHeap() { lock_of(heap_).unlock(); }
    LockedHeap(const LockedHeap &) = delete;
    LockedHeap &operator=(const LockedHeap &) = delete;
private:
    heap_descriptor *heap_;
};

inline BlockEntry *table(heap_descriptor *heap) { return (BlockEntry *)heap->block_table; }
// The same, where a heap operations table is in scope under that name.
inline BlockEntry *entries_of(heap_descriptor *heap) { return (BlockEntry *)heap->block_table; }
inline BlockEntry &entry(heap_descriptor *heap, uint32_t index) { return table(heap)[index]; }

// Block n covers heap base + (n - 1) * 4096 up to heap base + n * 4096.
inline int32_t index_of(heap_descriptor *heap, uint32_t address) {
    return (int32_t)(address - (uint32_t)heap->heap_base) / (int32_t)block_size + 1;
}
// The same for an address known to lie at or above the heap base, where
// the division needs no sign.
inline uint32_t block_index(heap_descriptor *heap, uint32_t address) {
    return (address - (uint32_t)heap->heap_base) / block_size + 1;
}
inline uint32_t address_of(heap_descriptor *heap, uint32_t index) {
    return (uint32_t)heap->heap_base + (index - 1) * block_size;
}

// Free-run view of an entry.
inline int32_t &run_length(heap_descriptor *heap, uint32_t index) { return entry(heap, index).first; }
inline int32_t &run_next(heap_descriptor *heap, uint32_t index) { return entry(heap, index).second; }
inline int32_t &run_previous(heap_descriptor *heap, uint32_t index) { return entry(heap, index).third; }

// The core operation's current end.
inline uint32_t core_end(heap_descriptor *heap, heap_operations *table) {
    return (uint32_t)table->core(0, heap);
}

// Block table (block_table.cpp).
bool initialise(heap_descriptor *heap, heap_operations *table);
void *aligned_core(heap_descriptor *heap, heap_operations *table, uint32_t size);
void *more_core(heap_descriptor *heap, heap_operations *table, uint32_t size);
// Marks `blocks` blocks from `index` as one in-use run.
inline void mark_in_use(heap_descriptor *heap, uint32_t index, uint32_t blocks) {
    BlockEntry *entries = (BlockEntry *)heap->block_table + index;
    entries[0] = {0, (int32_t)blocks, 0};
    for (uint32_t k = 1; k < blocks; k++) entries[k] = {0, -(int32_t)k, 0};
}

// Runs of whole blocks (runs.cpp).
void *allocate_run(heap_descriptor *heap, heap_operations *table, uint32_t blocks);
void free_run(heap_descriptor *heap, heap_operations *table, uint32_t index, uint32_t blocks);
// The free run that holds `index`, or 0.
uint32_t free_run_holding(heap_descriptor *heap, uint32_t index);

// Fragments (fragment_lists.h, fragments.cpp).
inline bool is_fragment_shift(int32_t shift) { return shift >= 3 && shift <= 11; }
// Whether the fragment at `address` is free.
bool fragment_is_free(heap_descriptor *heap, uint32_t address);

// Allocation and freeing by address: heap_paths.h.

// Aligned blocks (aligned_blocks.cpp): the record whose aligned address is
// `address`, or null.
AlignedRecord *aligned_record_for(heap_descriptor *heap, uint32_t address);
AlignedRecord *aligned_record_over(heap_descriptor *heap, uint32_t exact);

// Byte moves of the heap (it needs no string functions).
void copy_bytes(void *destination, const void *source, size_t length);
void move_bytes(void *destination, const void *source, size_t length);
void zero_bytes(void *destination, size_t length);

}  // namespace heap
#pragma GCC visibility pop
