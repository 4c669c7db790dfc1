// The debugging heap's checks and reports: a live block, a block in the
// purgatory, the whole heap, and the report that names the block.
#include "memory/debug/debug_heap.h"
#include "support/locks.h"
#include <string.h>

namespace debug_heap {

State state;

namespace {

// Reports are serialised: the offending block is one library-wide value.
// The lock is recursive so that a report function may probe blocks itself,
// and it is given back as soon as the report function returns.
RecursiveLock report_lock;
bool report_lock_made;

}  // namespace

uint32_t read_back_guard(Header *header) {
    uint32_t word;
    memcpy(&word, data_of(header) + header->size, sizeof word);
    return word;
}

void write_back_guard(Header *header) { memcpy(data_of(header) + header->size, &back_guard_word, 4); }

void DebugLock::create(const char *name) {
    semaphore = create_sem(0, name);
    count = 1;
}

void DebugLock::lock() {
    if (atomic_add(&count, -1) <= 0) acquire_uninterrupted(semaphore);
}

void DebugLock::unlock() {
    if (atomic_add(&count, 1) < 0) release_sem(semaphore);
}

// A forked child makes its own locks; the copies may be held by threads it
// does not have.
void debug_heap_after_fork_child() {
    if (state.installed) {
        state.live_lock.create("MALLOC_DEBUG heap locker");
        state.purgatory_lock.create("MALLOC_DEBUG purgatory locker");
    }
    if (report_lock_made) report_lock.initialise("MALLOC_DEBUG report locker");
}

void make_report_lock() {
    if (report_lock_made) return;
    report_lock.initialise("MALLOC_DEBUG report locker");
    report_lock_made = true;
}

void report(int status, Header *header) {
    auto report_function = (void (*)(int))state.table->check_failure;
    if (!report_function) return;
    report_lock.lock();
    state.offending = header;
    report_function(status);
    state.offending = nullptr;
    report_lock.unlock();
}

void check_live_block(Header *header) {
    if (header->mark == freed_mark) {
        // A block freed before: that is the whole story.
        report(MCHECK_FREE, header);
        return;
    }
    if (header->mark != live_mark || header->front_guard != front_guard_word || header->size > largest_sane_size)
        report(MCHECK_HEAD, header);
    if (size_is_sane(header->size) && read_back_guard(header) != back_guard_word) report(MCHECK_TAIL, header);
    if (header->size < 0) report(MCHECK_HEAD, header);
}

void check_purgatory_block(Header *header) {
    if (header->mark != freed_mark || header->front_guard != front_guard_word || header->size > largest_sane_size)
        report(MCHECK_HEAD, header);
    if (!size_is_sane(header->size)) return;
    if (read_back_guard(header) != back_guard_word) report(MCHECK_TAIL, header);
    const uint8_t *data = data_of(header);
    for (int32_t i = 0; i < header->size; i++)
        if (data[i] != fill_purgatory) {
            report(MCHECK_FREED_WRITTEN, header);
            break;
        }
}

bool periodic_check() {
    if (!keeps_live_list()) return false;
    uint32_t count = ++state.call_counter;
    uint32_t frequency = state.settings.check_frequency;
    if (frequency == 0 || count % frequency != 0) return false;

    state.live_lock.lock();
    for (Header *header = state.live_head; header; header = header->next) check_live_block(header);
    state.live_lock.unlock();
    state.purgatory_lock.lock();
    for (Header *header = state.purgatory_head; header; header = header->next) check_purgatory_block(header);
    state.purgatory_lock.unlock();
    return true;
}

}  // namespace debug_heap
