// The main heap's index of its free runs. Next-fit asks for the first free
// run at or after the search index, in list order (wrapping through entry
// 0), that is at least n blocks long; the list is in address order, so that
// is the first such run at or above the search index, else the first one
// from the bottom. Where the free runs between live blocks are many and
// short, walking the list to the answer takes long; the index skips them:
//
// - one bit per block, set at the first block of every free run;
// - per group of 32 blocks, a bound on the longest run that starts in it;
// - per stretch of 32 groups (1024 blocks), a bound on the longest run that
//   starts in it;
// - a bound on the longest free run of the heap.
//
// A run that appears or grows raises the bounds it is under; one that
// shrinks or goes lowers nothing, so every change costs a bit and a few
// comparisons. A search scans the bounds from its place on, stretch by
// stretch and group by group, and looks at the runs of the groups whose
// bound allows a long enough run, in address order; a group that had none
// gets its exact bound, and so does a stretch looked at whole in vain. A search that
// finds nothing anywhere makes the heap's bound exact. The answer is always
// the first long enough run in list order, the walk's.
//
// The index lives in an area of its own ("heap index"): taken from the
// heap's core it would move every address the heap hands out. It costs a
// little over 8 bytes per 32 blocks of table capacity (2% of the table), in
// whole pages.
// It is built when a search first walks many runs, and built again for the
// new capacity when the block table grows. Custom heaps walk their list.
#pragma once
#include "memory/heap.h"

extern heap_descriptor main_heap __attribute__((visibility("hidden")));

#pragma GCC visibility push(hidden)
namespace heap {

constexpr uint32_t group_shift = 5;
constexpr uint32_t group_blocks = 1u << group_shift;

struct FreeRunIndex {
    uint32_t groups;    // table capacity / 32; 0 while there is no index
    uint32_t *starts;   // [groups]: bit b of word g set when block 32g + b starts a free run
    uint32_t *bounds;   // [groups]: at least the longest run that starts in group g
    uint32_t *stretches;  // [groups / 32]: at least the longest run that starts in stretch s
    uint32_t longest;   // at least the longest free run
    area_ident area;
    uint32_t area_size;
    bool checking;      // every search and free compared with the list (a test switch)
};
extern FreeRunIndex run_index;

inline bool indexed(heap_descriptor *heap) { return heap == &main_heap && run_index.groups != 0; }

// A free run of `length` blocks now starts at `block`, or the run there grew
// to that length.
inline void index_run_added(uint32_t block, uint32_t length) {
    uint32_t group = block >> group_shift;
    run_index.starts[group] |= 1u << (block & (group_blocks - 1));
    if (run_index.bounds[group] < length) {
        run_index.bounds[group] = length;
        uint32_t &stretch = run_index.stretches[group >> group_shift];
        if (stretch < length) stretch = length;
        if (run_index.longest < length) run_index.longest = length;
    }
}
// The run at `block` is gone.
inline void index_run_removed(uint32_t block) {
    run_index.starts[block >> group_shift] &= ~(1u << (block & (group_blocks - 1)));
}
// The run at `from` lost its front: the rest, `length` blocks, starts at `to`.
inline void index_run_moved(uint32_t from, uint32_t to, uint32_t length) {
    index_run_removed(from);
    index_run_added(to, length);
}

// The first free run of at least `blocks` blocks at or after `start` in list
// order; 0 when there is none.
uint32_t index_find(const BlockEntry *entries, uint32_t start, uint32_t blocks);
// Builds the index for the heap's current table (again); without memory for
// it the heap goes on without an index.
void build_index(heap_descriptor *heap);
// The index compared with the free-run list; stops the team when they differ.
void check_index(heap_descriptor *heap);
// Says what differs on standard error and stops the team.
[[noreturn]] void index_failure(const char *what);
// Reads the test switch (start-up); finds the index's area again (a forked
// child).
void start_index_checking();
void refresh_index_area();

}  // namespace heap
#pragma GCC visibility pop
