// The debugging heap's private view: the guarded block layout, its marks and
// fill bytes, the library-wide state, and the steps the three debug
// operations and mprobe are built from.
#pragma once
#include <malloc.h>
#include <native.h>
#include <stddef.h>
#include <stdint.h>

namespace debug_heap {

// A block: this header, the caller's data, then the back guard word (not
// necessarily aligned).
struct Header {
    uint32_t mark;
    int32_t size;
    Header *next;        // in the live-block list or the purgatory
    Header *previous;
    uint32_t call_addresses[7];
    uint32_t front_guard;
};
static_assert(sizeof(Header) == 48);
static_assert(offsetof(Header, size) == 4);
static_assert(offsetof(Header, next) == 8);
static_assert(offsetof(Header, previous) == 12);
static_assert(offsetof(Header, call_addresses) == 16);
static_assert(offsetof(Header, front_guard) == 44);

constexpr uint32_t overhead = sizeof(Header) + 4;
constexpr uint32_t live_mark = 0x3975237F;
constexpr uint32_t freed_mark = 0xC3E5B8F9;
constexpr uint32_t front_guard_word = 0x792353F7;
constexpr uint32_t back_guard_word = 0x92753777;
constexpr int32_t largest_sane_size = 0x20000000;

constexpr uint8_t fill_new = 0xD7;
constexpr uint8_t fill_purgatory = 0x55;   // 'U'
constexpr uint8_t fill_released = 0x95;
constexpr uint8_t fill_grown = 0x3F;       // '?'

constexpr uint32_t purgatory_level = 5;
constexpr uint32_t live_list_level = 10;

inline uint8_t *data_of(Header *header) { return (uint8_t *)header + sizeof(Header); }
inline Header *header_of(void *data) { return (Header *)((uint8_t *)data - sizeof(Header)); }
inline bool size_is_sane(int32_t size) { return size >= 0 && size <= largest_sane_size; }
uint32_t read_back_guard(Header *header);
void write_back_guard(Header *header);

// The debug locks: a count from 1 and a semaphore touched only under
// contention.
struct DebugLock {
    sem_ident semaphore;
    int32_t count;
    void create(const char *name);
    void lock();
    void unlock();
};

// Settings, fixed at installation (all compared unsigned).
struct Settings {
    uint32_t level;
    uint32_t purgatory_size;
    uint32_t check_frequency;   // 0: no periodic checks
};

struct State {
    bool installed;
    Settings settings;
    heap_operations *table;     // whose report slot the checks use
    Header *live_head;
    Header *purgatory_head;     // newest
    Header *purgatory_tail;     // oldest
    uint32_t purgatory_count;
    uint32_t call_counter;
    Header *offending;          // the block the current report is about
    DebugLock live_lock;
    DebugLock purgatory_lock;
};
extern State state;

inline bool keeps_live_list() { return state.settings.level >= live_list_level; }
inline bool keeps_purgatory() { return state.settings.level >= purgatory_level; }

// The lock that serialises reports; made at installation.
void make_report_lock();
// Re-creates the debugging heap's locks in a forked child.
void debug_heap_after_fork_child();
// Reports `status` about `header` (null: no block) through the report slot.
void report(int status, Header *header);
// The checks; each reports what it finds and goes on.
void check_live_block(Header *header);
void check_purgatory_block(Header *header);
// The periodic full check; true when it ran.
bool periodic_check();

// Lists (callers hold the list's lock).
void push_live(Header *header);
void unlink_live(Header *header);
// Puts a whole block (header, data and back guard written) on the live-block
// list under its lock, at the levels that keep one; from then on full checks
// in other threads see it.
void list_live(Header *header);

// The three debug operations.
void *debug_malloc(size_t size, heap_descriptor *heap, heap_operations *table);
void debug_free(void *address, heap_descriptor *heap, heap_operations *table);
void *debug_realloc(void *address, size_t size, heap_descriptor *heap, heap_operations *table);

}  // namespace debug_heap
