// The leak-check hash table: open addressing with double hashing over twin
// primes, keyed by block address. Both checkers' tables share this code
// and differ only in their entry type.
#pragma once
#include "memory/leak_checking.h"
#include "support/locks.h"
#include <native.h>

struct MallocTableEntry {
    uint32_t key;
    uint32_t call_addresses[3];
    uint32_t size;

    static constexpr int kCallAddresses = 3;
    bool Free() const { return key == 0; }
    bool Deleted() const { return key == 0xFFFFFFFF; }
};
static_assert(sizeof(MallocTableEntry) == 20);

struct NewTableEntry {
    uint32_t key;
    uint32_t call_addresses[1];
    uint32_t size;

    static constexpr int kCallAddresses = 1;
    bool Free() const { return key == 0; }
    bool Deleted() const { return key == 0xFFFFFFFF; }
};
static_assert(sizeof(NewTableEntry) == 12);

constexpr uint32_t kFreeKey = 0;
constexpr uint32_t kDeletedKey = 0xFFFFFFFF;
constexpr int32_t kNotFound = -1;
constexpr int32_t kInitialSlots = 2000;

// The capacity for `wanted` slots from the list of twin primes, or 0 when
// the list has none large enough.
int32_t leak_table_capacity(int32_t wanted);

// Reports an assertion of the leak checker ("LeakChecking", line, text).
void leak_check_assert(int line, const char *expression);

template <class Entry> class LeakCheckTable {
public:
    explicit LeakCheckTable(int32_t slots);

    bool IsLocked() const { return lock.count <= 0; }
    int32_t LiveCount() const;
    int32_t DeletedCount() const;

    // The slot to fill for `address` (key and fields are the caller's), or
    // null when the table is full or cannot grow.
    Entry *Insert(uint32_t address);
    // Marks the address's record deleted, or reports it as not found.
    void Remove(uint32_t address, uint32_t call_address);

    int32_t capacity;
    int32_t used;
    int32_t deleted;
    Entry *table;
    LightLock lock;
    time_usecs creation_time;

private:
    int32_t FindForInsertion(Entry *entries, int32_t slots, uint32_t address);
    int32_t FindForLookup(uint32_t address) const;
    bool Grow(bool flushing_only);
};

class MallocLeakCheckTable : public LeakCheckTable<MallocTableEntry> {
public:
    using LeakCheckTable::LeakCheckTable;
};
class NewLeakCheckTable : public LeakCheckTable<NewTableEntry> {
public:
    using LeakCheckTable::LeakCheckTable;
};
static_assert(sizeof(MallocLeakCheckTable) == 32);

// The tables, each built on first use (null if it cannot be).
MallocLeakCheckTable *malloc_leak_table();
// Re-creates the tables' locks in a forked child.
void leak_tables_after_fork_child();
NewLeakCheckTable *new_leak_table();
