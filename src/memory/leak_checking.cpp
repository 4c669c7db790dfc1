// The leak checkers' switches, counters and recorders. Everything the
// checker allocates for itself comes from the unchecked_ functions.
#include "memory/init_locks.h"
#include "memory/leak_check_table.h"
#include <new>
#include <stdio.h>

bool mallocLeakCheckingOn = false;
bool newLeakCheckingOn = false;
// Both stay null until the first recorder call builds them through get_table.
MallocLeakCheckTable *mallocTable = nullptr;
NewLeakCheckTable *newTable = nullptr;
// The plain counts grow with every recorded call; the outstanding counts go up on allocation and
// down on free or delete.
int32_t malloc_count = 0;
int32_t outstanding_malloc_count = 0;
int32_t new_count = 0;
int32_t outstanding_new_count = 0;

namespace {

// A walked return address must lie in [kLowestCallAddress, kHighestCallAddress) for the walk to go
// past it.
constexpr uint32_t kLowestCallAddress = 0x80000000;
constexpr uint32_t kHighestCallAddress = 0xFC000000;
constexpr int32_t kDumpInterval = 2000;

// Set while an assertion is reported: the report allocates with malloc,
// which must not come back into the recorder.
bool reporting_assertion = false;

bool plausible_call_address(uint32_t address) {
    return address != 0 && address >= kLowestCallAddress && address < kHighestCallAddress;
}

// Call address `number` (1 to 3): the return address saved `number` frames
// up from the entry point's frame, or where the walk stopped.
uint32_t call_address(const void *entry_frame, int number) {
    // Each frame is read as two words: the saved pointer to the caller's frame, then the return
    // address.
    const uint32_t *frame = (const uint32_t *)entry_frame;
    uint32_t found = 0;
    // For number 2, level 1 reads a return address and, if plausible, follows the saved frame
    // pointer, and level 2 returns that frame's return address; an implausible address or a null
    // saved frame stops early, so a deeper call address repeats a shallower one.
    for (int level = 1; level <= number; level++) {
        found = frame[1];
        if (!plausible_call_address(found) || level == number) return found;
        if (frame[0] == 0) return found;
        frame = (const uint32_t *)frame[0];
    }
    return found;
}

template <class Entry> void fill_entry(Entry *entry, const void *entry_frame, uint32_t address, size_t size) {
    entry->key = address;
    // Each call address is walked again from the entry frame.
    for (int i = 0; i < Entry::kCallAddresses; i++) entry->call_addresses[i] = call_address(entry_frame, i + 1);
    entry->size = (uint32_t)size;
}

// The table, built for 2000 slots on first use.
template <class Table> Table *get_table(Table *&table, LightLock &init_lock) {
    // The init lock lets only one caller build the table; later callers just read the pointer
    // under it.
    init_lock.lock();
    if (!table) {
        if (void *memory = unchecked_malloc(sizeof(Table))) {
            Table *built = new (memory) Table(kInitialSlots);
            // Without a slot array the half-built object's lock is destroyed and its memory freed,
            // leaving the pointer null so a later call tries again.
            if (built->table) {
                table = built;
            } else {
                built->lock.~LightLock();
                unchecked_free(memory);
            }
        }
    }
    init_lock.unlock();
    return table;
}

}  // namespace

// A forked child re-creates the locks of the tables and of their making.
void leak_tables_after_fork_child() {
    // Each of the four locks is recreated under the name it was first given.
    mallocInitLock.recreate("mallocLock");
    newInitLock.recreate("newInitLock");
    if (mallocTable) mallocTable->lock.recreate("leakCheckTableLock");
    if (newTable) newTable->lock.recreate("leakCheckTableLock");
}

MallocLeakCheckTable *malloc_leak_table() { return get_table(mallocTable, mallocInitLock); }
NewLeakCheckTable *new_leak_table() { return get_table(newTable, newInitLock); }

void leak_check_assert(int line, const char *expression) {
    // An assertion raised while one is being reported is dropped, so the report cannot recurse.
    if (reporting_assertion) return;
    reporting_assertion = true;
    _debuggerAssert("LeakChecking", line, expression);
    reporting_assertion = false;
}

void SetMallocLeakChecking(bool on) {
    if (on) printf("turning malloc leak checking on\n");
    mallocLeakCheckingOn = on;
}
// Reads as off while an assertion is being reported, whatever the switch says.
bool MallocLeakChecking() { return mallocLeakCheckingOn && !reporting_assertion; }

void SetNewLeakChecking(bool on) {
    if (on) printf("turning new leak checking on\n");
    newLeakCheckingOn = on;
}
bool NewLeakChecking() { return newLeakCheckingOn && !reporting_assertion; }

void record_malloc_from(const void *entry_frame, void *address, size_t size) {
    MallocLeakCheckTable *table = malloc_leak_table();
    // Without a table the call is only asserted: nothing is recorded or counted.
    if (!table) return leak_check_assert(867, "table");
    table->lock.lock();
    malloc_count++;
    outstanding_malloc_count++;
    if (!table->IsLocked()) leak_check_assert(871, "table->IsLocked()");
    // A null from Insert leaves this allocation unrecorded, though the counts were already raised.
    if (MallocTableEntry *entry = table->Insert((uint32_t)address)) fill_entry(entry, entry_frame, (uint32_t)address, size);
    table->lock.unlock();
    // The dump runs after the table's lock is released.
    if (malloc_count % kDumpInterval == 0) DumpMallocLeakCheckTable();
}

void record_realloc_from(const void *entry_frame, void *new_address, void *old_address, size_t size) {
    malloc_count++;
    MallocLeakCheckTable *table = malloc_leak_table();
    if (!table) return leak_check_assert(887, "table");
    table->lock.lock();
    if (!table->IsLocked()) leak_check_assert(889, "table->IsLocked()");
    // A null old address is a fresh allocation and adds to the outstanding count; otherwise the
    // old record gives way to the new one and the count stays.
    if (old_address) table->Remove((uint32_t)old_address, call_address(entry_frame, 1));
    else outstanding_malloc_count++;
    if (MallocTableEntry *entry = table->Insert((uint32_t)new_address))
        fill_entry(entry, entry_frame, (uint32_t)new_address, size);
    table->lock.unlock();
}

void record_free_from(const void *entry_frame, void *address) {
    MallocLeakCheckTable *table = malloc_leak_table();
    // With no table a free is skipped silently, unlike the recording paths, which assert.
    if (!table) return;
    table->lock.lock();
    outstanding_malloc_count--;
    if (!table->IsLocked()) leak_check_assert(909, "table->IsLocked()");
    // The caller's return address serves only the not-found message.
    table->Remove((uint32_t)address, call_address(entry_frame, 1));
    table->lock.unlock();
}

void record_new_from(const void *entry_frame, void *address, size_t size) {
    NewLeakCheckTable *table = new_leak_table();
    if (!table) return leak_check_assert(842, "table");
    table->lock.lock();
    new_count++;
    outstanding_new_count++;
    if (NewTableEntry *entry = table->Insert((uint32_t)address)) fill_entry(entry, entry_frame, (uint32_t)address, size);
    table->lock.unlock();
    if (new_count % kDumpInterval == 0) DumpNewLeakCheckTable();
}

void record_delete_from(const void *entry_frame, void *address) {
    NewLeakCheckTable *table = new_leak_table();
    if (!table) return;
    table->lock.lock();
    outstanding_new_count--;
    table->Remove((uint32_t)address, call_address(entry_frame, 1));
    table->lock.unlock();
}

// The exported recorders: the entry point is whoever called them.
__attribute__((noinline)) void record_malloc(void *address, size_t size) {
    record_malloc_from(CALLER_FRAME(), address, size);
}
__attribute__((noinline)) void record_realloc(void *new_address, void *old_address, size_t size) {
    record_realloc_from(CALLER_FRAME(), new_address, old_address, size);
}
__attribute__((noinline)) void record_free(void *address) { record_free_from(CALLER_FRAME(), address); }
__attribute__((noinline)) void record_new(void *address, size_t size) { record_new_from(CALLER_FRAME(), address, size); }
__attribute__((noinline)) void record_delete(void *address) { record_delete_from(CALLER_FRAME(), address); }
