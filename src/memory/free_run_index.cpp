// The main heap's index of its free runs (free_run_index.h).
#include "memory/free_run_index.h"
#include <native.h>
#include <stdlib.h>
#include <unistd.h>

namespace heap {

FreeRunIndex run_index = {0, nullptr, nullptr, nullptr, 0, -1, 0, false};

namespace {

constexpr uint32_t page_size = 4096;

uint32_t group_of(uint32_t block) { return block >> group_shift; }
uint32_t bit_of(uint32_t block) { return 1u << (block & (group_blocks - 1)); }
uint32_t length_at(const BlockEntry *entries, uint32_t block) { return (uint32_t)entries[block].first; }

// The longest run that starts in `group`.
uint32_t longest_in(const BlockEntry *entries, uint32_t group) {
    uint32_t longest = 0;
    for (uint32_t bits = run_index.starts[group]; bits != 0; bits &= bits - 1) {
        uint32_t length = length_at(entries, group << group_shift | (uint32_t)__builtin_ctz(bits));
        if (length > longest) longest = length;
    }
    return longest;
}

// The first run of `group` at or above bit `from` that is long enough; 0
// when none is.
uint32_t first_in_group(const BlockEntry *entries, uint32_t group, uint32_t from, uint32_t blocks) {
    for (uint32_t bits = run_index.starts[group] & (~0u << from); bits != 0; bits &= bits - 1) {
        uint32_t block = group << group_shift | (uint32_t)__builtin_ctz(bits);
        if (length_at(entries, block) >= blocks) return block;
    }
    return 0;
}

// The longest of the group bounds of `stretch`.
uint32_t longest_of_stretch(uint32_t stretch) {
    uint32_t longest = 0;
    for (uint32_t group = stretch << group_shift; group < (stretch + 1) << group_shift; group++)
        if (run_index.bounds[group] > longest) longest = run_index.bounds[group];
    return longest;
}

// The first long enough run in groups `group` (from bit `from`) to `end`
// (not included); 0 when there is none. A group whose bound sent the search
// to it in vain, looked at whole, gets its exact bound, and so does a
// stretch.
uint32_t search_groups(const BlockEntry *entries, uint32_t group, uint32_t from, uint32_t end, uint32_t blocks) {
    uint32_t *bounds = run_index.bounds;
    while (group < end) {
        uint32_t stretch = group >> group_shift;
        uint32_t stretch_end = (stretch + 1) << group_shift;
        if (run_index.stretches[stretch] < blocks) {
            group = stretch_end;
            from = 0;
            continue;
        }
        bool whole = group == stretch << group_shift && from == 0 && end >= stretch_end;
        uint32_t stop = end < stretch_end ? end : stretch_end;
        for (; group < stop; group++, from = 0) {
            if (bounds[group] < blocks) continue;
            uint32_t found = first_in_group(entries, group, from, blocks);
            if (found) return found;
            if (from == 0) bounds[group] = longest_in(entries, group);
        }
        if (whole) run_index.stretches[stretch] = longest_of_stretch(stretch);
    }
    return 0;
}

// The index's words: bits, group bounds, stretch bounds.
uint32_t words_for(uint32_t groups) { return 2 * groups + (groups >> group_shift); }

uint32_t pages_for(uint32_t bytes) { return (bytes + page_size - 1) / page_size * page_size; }

// Room for an index of `groups` groups: the area there is when it is large
// enough, else a new one (the old one deleted).
bool make_room(uint32_t groups) {
    uint32_t size = pages_for(words_for(groups) * sizeof(uint32_t));
    if (run_index.area >= 0 && size <= run_index.area_size) return true;
    void *address = nullptr;
    area_ident area = create_area("heap index", &address, ANY_ADDRESS, size, NO_LOCK, READ_AREA | WRITE_AREA);
    if (run_index.area >= 0) delete_area(run_index.area);
    run_index.area = area;
    run_index.area_size = area >= 0 ? size : 0;
    if (area < 0) return false;
    run_index.starts = (uint32_t *)address;
    return true;
}

// Next-fit by the list, which the index must answer alike.
uint32_t walk(const BlockEntry *entries, uint32_t start, uint32_t blocks) {
    uint32_t index = start;
    do {
        if (length_at(entries, index) >= blocks) return index;
        index = (uint32_t)entries[index].second;
    } while (index != start);
    return 0;
}

}  // namespace

void index_failure(const char *what) {
    static const char prefix[] = "heap index: ";
    write(2, prefix, sizeof prefix - 1);
    uint32_t length = 0;
    while (what[length]) length++;
    write(2, what, length);
    write(2, "\n", 1);
    abort();
}

uint32_t index_find(const BlockEntry *entries, uint32_t start, uint32_t blocks) {
    if (run_index.longest < blocks) return 0;
    uint32_t group = group_of(start);
    uint32_t found = search_groups(entries, group, start & (group_blocks - 1), run_index.groups, blocks);
    // Nothing long enough from the search index up: the walk wraps to the
    // lowest long enough run (the runs of the start's group above it are
    // too short, so its whole group can be looked at again).
    if (!found) found = search_groups(entries, 0, 0, group + 1, blocks);
    if (found) return found;
    // Every stretch's bound is exact now: so is the heap's.
    uint32_t longest = 0;
    for (uint32_t each = 0; each < run_index.groups >> group_shift; each++)
        if (run_index.stretches[each] > longest) longest = run_index.stretches[each];
    run_index.longest = longest;
    return 0;
}

void build_index(heap_descriptor *heap) {
    uint32_t groups = heap->table_capacity >> group_shift;
    run_index.groups = 0;
    if (!make_room(groups)) return;
    uint32_t *starts = run_index.starts;
    uint32_t *bounds = starts + groups;
    uint32_t *stretches = bounds + groups;
    zero_bytes(starts, words_for(groups) * sizeof(uint32_t));
    uint32_t longest = 0;
    const BlockEntry *entries = table(heap);
    for (uint32_t run = (uint32_t)entries[0].second; run != 0; run = (uint32_t)entries[run].second) {
        uint32_t group = group_of(run);
        uint32_t length = length_at(entries, run);
        starts[group] |= bit_of(run);
        if (length > bounds[group]) bounds[group] = length;
        if (length > stretches[group >> group_shift]) stretches[group >> group_shift] = length;
        if (length > longest) longest = length;
    }
    run_index.bounds = bounds;
    run_index.stretches = stretches;
    run_index.longest = longest;
    run_index.groups = groups;
}

void check_index(heap_descriptor *heap) {
    if (!indexed(heap)) return;
    const BlockEntry *entries = table(heap);
    uint32_t groups = run_index.groups;
    if (groups != heap->table_capacity >> group_shift) index_failure("sized for another table");
    uint32_t runs = 0;
    for (uint32_t run = (uint32_t)entries[0].second; run != 0; run = (uint32_t)entries[run].second) {
        runs++;
        if (!(run_index.starts[group_of(run)] & bit_of(run))) index_failure("a free run without its bit");
    }
    uint32_t bits = 0;
    for (uint32_t group = 0; group < groups; group++) {
        bits += (uint32_t)__builtin_popcount(run_index.starts[group]);
        uint32_t longest = longest_in(entries, group);
        if (run_index.bounds[group] < longest) index_failure("a group's bound is below its longest run");
        if (run_index.stretches[group >> group_shift] < run_index.bounds[group])
            index_failure("a stretch's bound is below a group's");
        if (run_index.longest < longest) index_failure("the heap's bound is below a run");
    }
    if (bits != runs) index_failure("a bit without a free run");
    // Every length a search can ask for, from the search index.
    uint32_t start = heap->search_index;
    for (uint32_t blocks = 1; blocks <= run_index.longest + 1; blocks = blocks < 64 ? blocks + 1 : blocks * 2)
        if (index_find(entries, start, blocks) != walk(entries, start, blocks))
            index_failure("a search found another run than the list");
}

void start_index_checking() { run_index.checking = getenv("TESSERA_HEAP_INDEX_CHECK") != nullptr; }

void refresh_index_area() {
    if (run_index.area >= 0) run_index.area = area_for(run_index.starts);
}

}  // namespace heap
