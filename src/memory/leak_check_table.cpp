/*
 * Implements the leak-check hash table for both entry types: capacities come from a list of twin
 * primes, and a block address hashes to a start slot and a step by which probing walks the table.
 * Insert finds a free, deleted or same-address slot for the caller to fill, then grows or flushes
 * the table once it is four-fifths used. Remove turns a found slot into a deleted marker so probe
 * chains stay unbroken. used counts every slot filled since the last rebuild, and deleted counts
 * the markers among them. The count queries, Grow and Insert expect the table's lock to be held.
 */
#include "memory/leak_check_table.h"
#include <stdio.h>

namespace {

// Each the smaller of a pair of twin primes; a capacity is p + 2.
const int32_t twin_primes[] = {101,    179,    311,    521,     881,     1481,    2549,    4259,
                               7127,   11939,  19961,  33287,   55619,   92789,   154667,  257861,
                               429851, 716447, 1194161, 1990277, 3317177, 5528849, 9214859};
static_assert(sizeof(twin_primes) / sizeof(twin_primes[0]) == 23);

// Only tables at least this large are flushed at their own size instead of grown, and only once a
// third of their slots are deleted markers.
constexpr int32_t kFlushCapacity = 10000;

// Malloc entries print all three saved call addresses, new entries their single one.
void print_call_addresses(const MallocTableEntry &entry) {
    for (uint32_t address : entry.call_addresses) printf("%x ", address);
}
void print_call_addresses(const NewTableEntry &entry) { printf("%x", entry.call_addresses[0]); }

}  // namespace

// Takes the first prime p with p >= wanted - 2, so the capacity p + 2 is at least wanted: 2000
// gives 2549 and capacity 2551, and any wanted above 9214861 gives 0.
int32_t leak_table_capacity(int32_t wanted) {
    for (int32_t prime : twin_primes)
        if (prime >= wanted - 2) return prime + 2;
    return 0;
}

template <class Entry> LeakCheckTable<Entry>::LeakCheckTable(int32_t slots)
    : capacity(leak_table_capacity(slots)), used(0), deleted(0), table(nullptr), lock("leakCheckTableLock"),
      creation_time(system_time()) {
    table = (Entry *)unchecked_malloc((size_t)capacity * sizeof(Entry));
    // On failure the array stays null with capacity 0, which Insert and the probes treat as
    // nothing to search.
    if (!table) {
        capacity = 0;
        return;
    }
    for (int32_t slot = 0; slot < capacity; slot++) table[slot].key = kFreeKey;
}

// used includes the deleted markers, so subtracting them leaves the live records.
template <class Entry> int32_t LeakCheckTable<Entry>::LiveCount() const {
    if (!IsLocked()) leak_check_assert(156, "IsLocked()");
    return used - deleted;
}

template <class Entry> int32_t LeakCheckTable<Entry>::DeletedCount() const {
    if (!IsLocked()) leak_check_assert(162, "IsLocked()");
    return deleted;
}

// Visits the probe sequence: a free or deleted slot is taken; a live slot
// with the same address too, after saying so.
template <class Entry>
int32_t LeakCheckTable<Entry>::FindForInsertion(Entry *entries, int32_t slots, uint32_t address) {
    // Fewer than three slots leave no step range, since the step divides by slots - 2.
    if (slots <= 2) return kNotFound;
    uint32_t hash = address >> 2;
    int32_t slot = (int32_t)(hash % (uint32_t)slots);
    // Start and step come from one hash; the step runs from 1 to slots - 2, so it is never 0 and
    // never a whole lap: with 2551 slots, address 0x1000 hashes to 1024, starting at slot 1024
    // with step 1025.
    int32_t step = 1 + (int32_t)(hash % (uint32_t)(slots - 2));
    for (int32_t visited = 0; visited < slots; visited++) {
        Entry &entry = entries[slot];
        // A deleted marker is reused at once, without looking further for a live record with this
        // address.
        if (entry.Free() || entry.Deleted()) return slot;
        if (entry.key == address) {
            printf("original call address:");
            print_call_addresses(entry);
            printf(" inserting %x - pointer already found - probably new freed by free or malloc freed by delete\n",
                   address);
            return slot;
        }
        slot += step;
        if (slot >= slots) slot -= slots;
    }
    return kNotFound;
}

template <class Entry> int32_t LeakCheckTable<Entry>::FindForLookup(uint32_t address) const {
    if (capacity <= 2) return kNotFound;
    uint32_t hash = address >> 2;
    int32_t slot = (int32_t)(hash % (uint32_t)capacity);
    int32_t step = 1 + (int32_t)(hash % (uint32_t)(capacity - 2));
    for (int32_t visited = 0; visited < capacity; visited++) {
        const Entry &entry = table[slot];
        // A free slot ends the chain, as nothing for this address was placed past it; deleted
        // markers are stepped over.
        if (entry.Free()) return kNotFound;
        if (!entry.Deleted() && entry.key == address) return slot;
        slot += step;
        if (slot >= capacity) slot -= capacity;
    }
    return kNotFound;
}

template <class Entry> bool LeakCheckTable<Entry>::Grow(bool flushing_only) {
    if (!IsLocked()) leak_check_assert(274, "IsLocked()");
    printf("growing %s\n", flushing_only ? "flushing only" : "");
    // Flushing rebuilds at the same capacity, which drops the deleted markers; growing moves to
    // the next listed capacity, 2551 to 4261 for example.
    int32_t new_capacity = flushing_only ? capacity : leak_table_capacity(capacity + 1);
    if (new_capacity == 0) {
        printf("can't grow hash table any further\n");
        return false;
    }
    Entry *entries = (Entry *)unchecked_malloc((size_t)new_capacity * sizeof(Entry));
    if (!entries) return false;
    for (int32_t slot = 0; slot < new_capacity; slot++) entries[slot].key = kFreeKey;
    Entry *old_entries = table;
    int32_t old_capacity = capacity;
    table = entries;
    capacity = new_capacity;
    for (int32_t slot = 0; slot < old_capacity; slot++) {
        const Entry &entry = old_entries[slot];
        if (entry.Free() || entry.Deleted()) continue;
        int32_t hash = FindForInsertion(table, capacity, entry.key);
        if (hash < 0) {
            leak_check_assert(303, "hash >= 0");
            continue;
        }
        if (!table[hash].Free()) leak_check_assert(304, "table[hash].Free()");
        table[hash] = entry;
        if (table[hash].Deleted() || table[hash].Free())
            leak_check_assert(306, "!table[hash].Deleted() && !table[hash].Free()");
    }
    // Deleted markers were not copied, so they leave both counts.
    used -= deleted;
    deleted = 0;
    unchecked_free(old_entries);
    return true;
}

template <class Entry> Entry *LeakCheckTable<Entry>::Insert(uint32_t address) {
    if (!IsLocked()) leak_check_assert(469, "IsLocked()");
    int32_t slot = used == capacity ? kNotFound : FindForInsertion(table, capacity, address);
    if (slot == kNotFound) {
        if (_rtDebugFlag) debugger("Should not be here");
        return nullptr;
    }
    if (table[slot].Deleted()) deleted--;
    else used++;
    // The table is rebuilt once used reaches four-fifths of capacity: at 2551 slots that is 2551 -
    // 510 = 2041.
    if (used >= capacity - capacity / 5) {
        bool flushing_only = capacity >= kFlushCapacity && deleted >= capacity / 3;
        if (!Grow(flushing_only)) {
            printf(" ran out of malloc leak check table space \n");
            return nullptr;
        }
        // Grow freed the array the first slot was in, so the address is probed again; it is
        // already counted in used and its key is not yet written.
        slot = FindForInsertion(table, capacity, address);
        if (slot < 0) {
            leak_check_assert(303, "hash >= 0");
            return nullptr;
        }
    }
    return &table[slot];
}

template <class Entry> void LeakCheckTable<Entry>::Remove(uint32_t address, uint32_t call_address) {
    int32_t slot = FindForLookup(address);
    if (slot == kNotFound) {
        printf("freeing %x from 0x%x not found -probably new freed by free or malloc freed by delete\n", address,
               call_address);
        return;
    }
    // A deleted marker rather than a free slot keeps later lookups walking on to the records
    // beyond it.
    table[slot].key = kDeletedKey;
    deleted++;
}

// The members are defined only here, so both entry types are instantiated for the other files.
template class LeakCheckTable<MallocTableEntry>;
template class LeakCheckTable<NewTableEntry>;
