// The debug operations that take over the heap's malloc, free and realloc
// slots: every block wrapped in a header and a back guard, filled with
// recognisable bytes, kept on the live-block list at the higher levels and
// held in the purgatory after it is freed.
#include "memory/debug/debug_heap.h"
#include <string.h>

namespace debug_heap {

namespace {

constexpr uint32_t lowest_call_address = 0x80000000;
constexpr uint32_t highest_call_address = 0xFC000000;

bool in_call_range(uint32_t address) {
    return address != 0 && address >= lowest_call_address && address < highest_call_address;
}

// Seven return addresses up the chain of saved frame pointers, starting with
// the one saved in `frame` (the debug operation's own frame).
void record_call_chain(const uint32_t *frame, uint32_t addresses[7]) {
    for (int i = 0; i < 7; i++) addresses[i] = 0;
    for (int i = 0; i < 7; i++) {
        if (!in_call_range((uint32_t)frame)) return;
        uint32_t return_address = frame[1];
        addresses[i] = return_address;
        if (!in_call_range(return_address)) return;
        frame = (const uint32_t *)frame[0];
        if (!frame) return;
    }
}

// n + 52 in 32 bits, or false when it does not fit.
bool underlying_size(size_t size, size_t *total) {
    if (size > 0xFFFFFFFFu - overhead) return false;
    *total = size + overhead;
    return true;
}

void fill(Header *header, int32_t from, int32_t to, uint8_t value) {
    if (from < to) memset(data_of(header) + from, value, (size_t)(to - from));
}

void mark_live(Header *header, int32_t size) {
    header->size = size;
    header->mark = live_mark;
    header->front_guard = front_guard_word;
}

// Puts a freed block at the head of the purgatory; returns the oldest block
// when the purgatory is over its size (taken off it), else null.
Header *push_purgatory(Header *header) {
    header->previous = nullptr;
    header->next = state.purgatory_head;
    if (state.purgatory_head) state.purgatory_head->previous = header;
    state.purgatory_head = header;
    if (!state.purgatory_tail) state.purgatory_tail = header;
    if (++state.purgatory_count <= state.settings.purgatory_size) return nullptr;

    Header *oldest = state.purgatory_tail;
    state.purgatory_tail = oldest->previous;
    if (state.purgatory_tail)
        state.purgatory_tail->next = nullptr;
    else
        state.purgatory_head = nullptr;
    state.purgatory_count--;
    return oldest;
}

}  // namespace

void push_live(Header *header) {
    header->previous = nullptr;
    header->next = state.live_head;
    if (state.live_head) state.live_head->previous = header;
    state.live_head = header;
}

void list_live(Header *header) {
    if (!keeps_live_list()) return;
    state.live_lock.lock();
    push_live(header);
    state.live_lock.unlock();
}

void unlink_live(Header *header) {
    if (header->previous)
        header->previous->next = header->next;
    else if (state.live_head == header)
        state.live_head = header->next;
    if (header->next) header->next->previous = header->previous;
    header->next = header->previous = nullptr;
}

void *debug_malloc(size_t size, heap_descriptor *heap, heap_operations *table) {
    periodic_check();
    size_t total;
    if (!underlying_size(size, &total)) return nullptr;
    Header *header = (Header *)_malloc(total, heap, table);
    if (!header) return nullptr;

    mark_live(header, (int32_t)size);
    record_call_chain((const uint32_t *)__builtin_frame_address(0), header->call_addresses);
    fill(header, 0, (int32_t)size, fill_new);
    write_back_guard(header);
    list_live(header);
    return data_of(header);
}

void debug_free(void *address, heap_descriptor *heap, heap_operations *table) {
    bool checked_all = periodic_check();
    if (!address) {
        _free(nullptr, heap, table);
        return;
    }
    Header *header = header_of(address);
    bool listed = keeps_live_list();
    if (listed) state.live_lock.lock();
    if (header->mark != live_mark) {
        // Freed before (the block sits in the purgatory or went back to the
        // heap), or a header that no longer says where the block ends.
        // Unlinking it or releasing it again would corrupt the lists and the
        // heap, so the report is all that happens.
        if (header->mark == freed_mark || !checked_all) check_live_block(header);
        if (listed) state.live_lock.unlock();
        return;
    }
    if (!checked_all) check_live_block(header);

    header->mark = freed_mark;
    if (size_is_sane(header->size))
        fill(header, 0, header->size, keeps_purgatory() ? fill_purgatory : fill_released);
    if (listed) {
        unlink_live(header);
        state.live_lock.unlock();
    }

    if (!keeps_purgatory()) {
        _free(header, heap, table);
        return;
    }
    state.purgatory_lock.lock();
    Header *oldest = push_purgatory(header);
    if (oldest) {
        check_purgatory_block(oldest);
        if (size_is_sane(oldest->size)) fill(oldest, 0, oldest->size, fill_released);
    }
    state.purgatory_lock.unlock();
    if (oldest) _free(oldest, heap, table);
}

void *debug_realloc(void *address, size_t size, heap_descriptor *heap, heap_operations *table) {
    periodic_check();
    size_t total;
    if (!underlying_size(size, &total)) return nullptr;
    bool listed = keeps_live_list();

    int32_t old_size = 0;
    Header *header = nullptr;
    if (address) {
        header = header_of(address);
        if (listed) state.live_lock.lock();
        check_live_block(header);
        if (header->mark != live_mark) {
            // A freed block or a damaged header: reported, and left alone.
            if (listed) state.live_lock.unlock();
            return nullptr;
        }
        old_size = header->size;
        if ((int32_t)size < old_size && size_is_sane(old_size)) fill(header, (int32_t)size, old_size, fill_released);
        if (listed) {
            unlink_live(header);
            state.live_lock.unlock();
        }
    }

    Header *moved = (Header *)_realloc(header, total, heap, table);
    if (!moved) {
        // The old block stays allocated: back on the list, links sound.
        if (header) list_live(header);
        return nullptr;
    }
    // The block is off the list until it is whole again: a full check run
    // by another thread meanwhile would otherwise find the new size with no
    // back guard behind it yet.
    mark_live(moved, (int32_t)size);
    // A block that starts here has no chain of its own yet: this call's.
    if (!header) record_call_chain((const uint32_t *)__builtin_frame_address(0), moved->call_addresses);
    if (size_is_sane(old_size)) fill(moved, old_size, (int32_t)size, fill_grown);
    write_back_guard(moved);
    list_live(moved);
    return data_of(moved);
}

}  // namespace debug_heap
