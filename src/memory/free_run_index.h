// An index of the main heap's free runs, so that a next-fit search passes
// over stretches of the heap that hold no long enough run instead of walking
// every run in them. It lives in the library's own data, not in the heap: the
// heap's blocks, and the addresses it hands out, are those of the plain walk.
//
// A bit per block tells where a free run starts. A byte for every 32 blocks
// (one word of those bits, a group) and one for every 1,024 blocks (32
// groups, a region) bound the lengths of the runs that start there, 127
// meaning "127 blocks or more"; seven bits let a search test the bounds of
// four groups with one addition. A bound only rises as runs appear or grow;
// a search that looks at a whole group or region and finds it holds no run
// as long as its bound lowers the bound to what it found. A region's bound
// is never below the bounds of its groups.
#pragma once
#include "memory/heap.h"

extern heap_descriptor main_heap __attribute__((visibility("hidden")));

#pragma GCC visibility push(hidden)
namespace heap::run_index {

// Blocks of the main heap that the index describes: 2 GB, more than the
// "heap" area can span between the program and the libraries above it.
constexpr uint32_t blocks_covered = 1u << 19;
constexpr uint32_t group_shift = 5;
constexpr uint32_t region_shift = 10;
constexpr uint32_t groups_per_region = 1u << (region_shift - group_shift);
constexpr uint32_t largest_bound = 127;

struct Index {
    // Set for good when a run started past the blocks covered: the searches
    // then walk the runs again.
    bool out_of_service;
    uint32_t highest_region;  // no run starts above this region
    uint32_t starts[blocks_covered >> group_shift];
    alignas(4) uint8_t group_bounds[blocks_covered >> group_shift];
    uint8_t region_bounds[blocks_covered >> region_shift];
};
extern Index main_index;

inline bool describes(heap_descriptor *heap) { return heap == &main_heap; }

inline uint8_t bound_for(uint32_t length) { return length < largest_bound ? (uint8_t)length : largest_bound; }

// The free run at `index` is `length` blocks long (newly, or longer now).
inline void note_length(uint32_t index, uint32_t length) {
    if (index >= blocks_covered) return;
    uint8_t bound = bound_for(length);
    uint8_t &group = main_index.group_bounds[index >> group_shift];
    if (group >= bound) return;
    group = bound;
    uint32_t region = index >> region_shift;
    if (main_index.region_bounds[region] < bound) main_index.region_bounds[region] = bound;
    if (region > main_index.highest_region) main_index.highest_region = region;
}

// A free run of `length` blocks now starts at `index`.
inline void note_start(uint32_t index, uint32_t length) {
    if (index >= blocks_covered) {
        main_index.out_of_service = true;
        return;
    }
    main_index.starts[index >> group_shift] |= 1u << (index & 31);
    note_length(index, length);
}

// No free run starts at `index` any more.
inline void note_gone(uint32_t index) {
    if (index < blocks_covered) main_index.starts[index >> group_shift] &= ~(1u << (index & 31));
}

// The first free run that starts in [from, to) and is at least `blocks`
// long, or 0. `bound` receives a length that no run of the range exceeds.
uint32_t first_fit(const BlockEntry *entries, uint32_t from, uint32_t to, uint32_t blocks, uint32_t &bound);

}  // namespace heap::run_index
#pragma GCC visibility pop
