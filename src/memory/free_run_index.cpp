// The search of the main heap's free-run index (free_run_index.h).
#include "memory/free_run_index.h"

namespace heap::run_index {

Index main_index;

namespace {

constexpr uint32_t group_blocks = 1u << group_shift;
constexpr uint32_t region_blocks = 1u << region_shift;
constexpr uint32_t bytes_of_ones = 0x01010101u;
constexpr uint32_t byte_tops = 0x80808080u;

// The bounds of groups 4k to 4k + 3, one byte each.
uint32_t bound_word(uint32_t k) {
    uint32_t word;
    __builtin_memcpy(&word, &main_index.group_bounds[k * 4], sizeof word);
    return word;
}

// The top bit of each byte of `word` whose bound reaches `need`: bounds and
// need lie in 1..127, so no byte carries into the next.
uint32_t bounds_reaching(uint32_t word, uint32_t need) {
    return (word + (128 - need) * bytes_of_ones) & byte_tops;
}

// The run starts of `group` that lie in [from, to).
uint32_t starts_between(uint32_t group, uint32_t from, uint32_t to) {
    uint32_t bits = main_index.starts[group];
    uint32_t first = group << group_shift;
    if (first < from) bits &= ~0u << (from - first);
    if (to - first < group_blocks) bits &= (1u << (to - first)) - 1;
    return bits;
}

// The first run of `group` in [from, to) at least `blocks` long, or 0. A
// group looked at whole that holds none gets its true bound.
uint32_t fit_in_group(const BlockEntry *entries, uint32_t group, uint32_t from, uint32_t to, uint32_t blocks) {
    uint32_t longest = 0;
    for (uint32_t bits = starts_between(group, from, to); bits != 0; bits &= bits - 1) {
        uint32_t index = group << group_shift | (uint32_t)__builtin_ctz(bits);
        uint32_t length = (uint32_t)entries[index].first;
        if (length >= blocks) return index;
        if (length > longest) longest = length;
    }
    uint32_t first = group << group_shift;
    if (first >= from && to - first >= group_blocks) main_index.group_bounds[group] = bound_for(longest);
    return 0;
}

// The largest bound of the groups of `region`.
uint8_t largest_group_bound(uint32_t region) {
    uint8_t largest = 0;
    const uint8_t *bounds = &main_index.group_bounds[region * groups_per_region];
    for (uint32_t k = 0; k < groups_per_region; k++)
        if (bounds[k] > largest) largest = bounds[k];
    return largest;
}

// Looks at the groups from `group` to `last` (one region) whose bounds
// reach the request.
uint32_t fit_in_groups(const BlockEntry *entries, uint32_t group, uint32_t last, uint32_t from, uint32_t to,
                       uint32_t blocks, uint32_t need) {
    uint32_t word = group / 4;
    uint32_t reaching = bounds_reaching(bound_word(word), need) & ~0u << (group % 4 * 8);
    for (;;) {
        for (; reaching != 0; reaching &= reaching - 1) {
            uint32_t candidate = word * 4 + (uint32_t)__builtin_ctz(reaching) / 8;
            if (candidate > last) return 0;
            uint32_t found = fit_in_group(entries, candidate, from, to, blocks);
            if (found) return found;
        }
        word += 1;
        if (word * 4 > last) return 0;
        reaching = bounds_reaching(bound_word(word), need);
    }
}

}  // namespace

uint32_t first_fit(const BlockEntry *entries, uint32_t from, uint32_t to, uint32_t blocks, uint32_t &bound) {
    uint32_t need = bound_for(blocks);
    if (to > blocks_covered) to = blocks_covered;
    if (from >= to) return 0;
    uint32_t last_region = (to - 1) >> region_shift;
    if (last_region > main_index.highest_region) last_region = main_index.highest_region;
    for (uint32_t region = from >> region_shift; region <= last_region; region++) {
        uint8_t &region_bound = main_index.region_bounds[region];
        if (region_bound >= need) {
            uint32_t start = region << region_shift;
            uint32_t first_group = (from > start ? from : start) >> group_shift;
            uint32_t last_group = (to - start < region_blocks ? to - 1 : start + region_blocks - 1) >> group_shift;
            uint32_t found = fit_in_groups(entries, first_group, last_group, from, to, blocks, need);
            if (found) return found;
            if (from <= start && to - start >= region_blocks) region_bound = largest_group_bound(region);
        }
        if (region_bound > bound) bound = region_bound;
    }
    return 0;
}

}  // namespace heap::run_index
