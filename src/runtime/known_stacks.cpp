// The remembered stacks. Thread stacks are kept in a table of slots chosen
// by the megabyte their top lies in: a stack of up to a megabyte that holds
// an address has its top in that address's megabyte or the next one, so a
// lookup reads two slots. Two running threads' tops are more than a
// megabyte apart (each stack is at least that big with its guard pages), so
// they only share a slot when the table wraps; the thread that loses its
// slot then simply asks the kernel. Slots are read without a lock: a writer
// clears the top, writes the low end, then the top, and a reader takes a
// slot only when it read the same top before and after the low end.
#include "runtime/known_stacks.h"

namespace known_stacks {

Range main_stack;

namespace {

constexpr uint32_t unit_shift = 20;
constexpr uint32_t slot_count = 512;

Range thread_stacks[slot_count];

Range &slot_for(uint32_t address) { return thread_stacks[(address >> unit_shift) % slot_count]; }

uint32_t load(const uint32_t &word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
void store(uint32_t &word, uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELEASE); }

void fill(Range &range, uint32_t low, uint32_t top) {
    store(range.top, 0);
    store(range.low, low);
    store(range.top, top);
}

bool holds(const Range &range, uint32_t pointer) {
    uint32_t top = load(range.top);
    if (top == 0 || pointer >= top || pointer < load(range.low)) return false;
    return load(range.top) == top;
}

}  // namespace

void remember_main(uint32_t low, uint32_t top) {
    if (low < top) fill(main_stack, low, top);
}

// A thread that was killed could not forget its stack; one that starts
// where it lay drops what is left of it.
void remember_thread(uint32_t low, uint32_t top) {
    if (low >= top) return;
    for (uint32_t unit = low >> unit_shift; unit <= ((top - 1) >> unit_shift) + 1; unit++) {
        Range &range = thread_stacks[unit % slot_count];
        uint32_t old_top = load(range.top);
        if (old_top != 0 && old_top > low && load(range.low) < top) store(range.top, 0);
    }
    fill(slot_for(top - 1), low, top);
}

void forget_thread(uint32_t pointer) {
    for (uint32_t unit = 0; unit < 2; unit++) {
        Range &range = slot_for(pointer + (unit << unit_shift));
        if (holds(range, pointer)) store(range.top, 0);
    }
}

uint32_t thread_top(uint32_t pointer) {
    const Range &same = slot_for(pointer);
    if (holds(same, pointer)) return load(same.top);
    const Range &next = slot_for(pointer + (1u << unit_shift));
    if (holds(next, pointer)) return load(next.top);
    return 0;
}

void forget_all() {
    store(main_stack.top, 0);
    for (Range &range : thread_stacks) store(range.top, 0);
}

}  // namespace known_stacks
