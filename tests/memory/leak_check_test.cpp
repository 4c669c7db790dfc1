// Leak checking: the tables' growth, recording in the malloc entry points
// and in operator new and delete, the messages for blocks released by the
// wrong family or twice, and the reports grouped by call site.
#include <fcntl.h>
#include <harness.h>
#include <leak_checking.h>
#include <malloc.h>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "memory/leak_check_table.h"

namespace {

// Standard output of `action`, up to the buffer's size.
char output[8192];
// Redirects descriptor 1 to a temporary file named after the process id, runs `action`, restores
// descriptor 1, then reads back at most 8191 bytes into the shared `output` buffer. Each call
// overwrites the text of the previous one, so a caller must finish with one result before
// capturing again.
template <class Action> const char *captured(Action action) {
    char name[64];
    sprintf(name, "/tmp/tessera-leak-%d", (int)getpid());
    // Flushing first keeps text already buffered by stdio from landing in the capture file.
    fflush(stdout);
    int saved = dup(1);
    int file = open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    action();
    // Flushes while descriptor 1 still points at the file, so buffered output from `action` is
    // captured rather than reaching the terminal after the restore.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    lseek(file, 0, SEEK_SET);
    ssize_t length = read(file, output, sizeof output - 1);
    // A failed read returns -1, which leaves the text empty.
    output[length > 0 ? length : 0] = '\0';
    close(file);
    unlink(name);
    return output;
}

bool starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }
bool has_line(const char *text, const char *line) {
    size_t length = strlen(line);
    // Visits the start of each line by jumping past the next newline, and stops after the last
    // line. A match needs the whole line to be `line`: "growing \n" matches "growing ", but
    // "growing x\n" does not.
    for (const char *at = text; at && *at; at = strchr(at, '\n') ? strchr(at, '\n') + 1 : nullptr)
        if (strncmp(at, line, length) == 0 && (at[length] == '\n' || at[length] == '\0')) return true;
    return false;
}

// Scans every slot in order rather than hashing, comparing each key with the address truncated to
// 32 bits. It returns a null pointer of the record type when no slot holds the address.
template <class Table> const auto *find_record(Table *table, void *address) {
    for (int32_t slot = 0; slot < table->capacity; slot++)
        if (table->table[slot].key == (uint32_t)address) return &table->table[slot];
    return (decltype(&table->table[0]))nullptr;
}

void switching_on() {
    harness_group("switching the checkers on");
    CHECK(!MallocLeakChecking());
    CHECK(mallocTable == nullptr);
    CHECK_TEXT(captured([] { SetMallocLeakChecking(true); }), "turning malloc leak checking on\n");
    CHECK_TEXT(captured([] { SetNewLeakChecking(true); }), "turning new leak checking on\n");
    CHECK(MallocLeakChecking());
    CHECK(NewLeakChecking());
    // Switching new checking off prints nothing, unlike switching it on.
    CHECK_TEXT(captured([] { SetNewLeakChecking(false); }), "");
    CHECK(!NewLeakChecking());
    // The later groups rely on both checkers being on.
    SetNewLeakChecking(true);
}

void recording_in_the_entry_points() {
    harness_group("malloc, calloc, realloc and free record while checking is on");
    // Counts are compared with these starting values, so allocations made earlier in the program
    // do not affect the checks.
    int32_t count = malloc_count, outstanding = outstanding_malloc_count;
    void *zero = malloc(0);
    void *cleared = calloc(3, 5);
    // The table exists only after the first record, and it starts with 2551 slots.
    CHECK(mallocTable != nullptr);
    CHECK_EQ(mallocTable->capacity, 2551);
    CHECK_EQ(malloc_count, count + 2);
    CHECK_EQ(outstanding_malloc_count, outstanding + 2);
    CHECK_EQ(find_record(mallocTable, zero)->size, 0);
    // calloc records the product of its arguments: 3 * 5 = 15.
    CHECK_EQ(find_record(mallocTable, cleared)->size, 15);
    uint32_t caller = find_record(mallocTable, zero)->call_addresses[0];
    CHECK(caller >= 0x80000000u && caller < 0xFC000000u);

    // A realloc counts as one more allocation (count + 3) but drops the record of `cleared`, so
    // the outstanding count is unchanged.
    void *grown = realloc(cleared, 4000);
    CHECK_EQ(malloc_count, count + 3);
    CHECK_EQ(outstanding_malloc_count, outstanding + 2);  // the old record went
    CHECK(find_record(mallocTable, grown) != nullptr);
    // With a null pointer, realloc records a new block as malloc would.
    void *fresh = realloc(nullptr, 16);
    CHECK_EQ(outstanding_malloc_count, outstanding + 3);

    free(nullptr);
    CHECK_EQ(outstanding_malloc_count, outstanding + 3);
    free(zero);
    free(grown);
    free(fresh);
    CHECK_EQ(outstanding_malloc_count, outstanding);
    // Frees never change malloc_count; the 4 are malloc, calloc and the two reallocs.
    CHECK_EQ(malloc_count, count + 4);
}

void released_twice_or_by_the_wrong_family() {
    harness_group("a block freed twice, and blocks from other allocators");
    // The second release is recorded without reaching the heap again.
    void *block = malloc(24);
    free(block);
    // record_free is called directly on the freed block, so the heap is not asked to free it a
    // second time.
    const char *text = captured([block] { record_free(block); });
    char expected[64];
    sprintf(expected, "freeing %x from 0x", (unsigned)(uintptr_t)block);
    CHECK(starts_with(text, expected));
    CHECK(strstr(text, " not found -probably new freed by free or malloc freed by delete\n") != nullptr);

    // A block from memalign has no record, so freeing it prints the not-found message.
    void *aligned = memalign(64, 32);
    text = captured([aligned] { free(aligned); });
    CHECK(strstr(text, "not found") != nullptr);

    // The block comes from operator new, so free finds no malloc record, and the new table's
    // record is left untouched.
    int32_t outstanding_new = outstanding_new_count;
    void *object = operator new(40);
    CHECK_EQ(outstanding_new_count, outstanding_new + 1);
    text = captured([object] { free(object); });
    CHECK(strstr(text, "not found") != nullptr);
    CHECK_EQ(outstanding_new_count, outstanding_new + 1);  // the new record stays
    CHECK(find_record(newTable, object) != nullptr);
}

void operator_new_and_delete() {
    harness_group("operator new and delete record in the new table");
    int32_t count = new_count, outstanding = outstanding_new_count;
    void *block = operator new(12);
    CHECK_EQ(new_count, count + 1);
    CHECK_EQ(outstanding_new_count, outstanding + 1);
    CHECK_EQ(find_record(newTable, block)->size, 12);
    operator delete(block);
    CHECK_EQ(outstanding_new_count, outstanding);
    // Deleting a null pointer changes no count.
    operator delete(nullptr);
    CHECK_EQ(outstanding_new_count, outstanding);
}

// Two call sites (noipa: never merged into one function).
__attribute__((noipa)) void *allocate_here(size_t size) { return operator new(size); }
__attribute__((noipa)) void *allocate_there(size_t size) { return operator new(size); }

void reports() {
    harness_group("the new table's report: counts, table line, groups of 20 or more");
    // A fresh view: release what earlier groups left in the new table.
    void *here[25], *there[19];
    int32_t outstanding = outstanding_new_count, total = new_count;
    // 25 blocks of 8 bytes from one call site and 19 blocks of 4 bytes from the other add 44
    // outstanding records.
    for (void *&block : here) block = allocate_here(8);
    for (void *&block : there) block = allocate_there(4);
    const char *text = captured([] { DumpNewLeakCheckTable(); });
    char line[128];
    sprintf(line, "%d outstanding new allocations taking up ", (int)outstanding + 44);
    CHECK(starts_with(text, line));
    sprintf(line, " total allocations\n");
    CHECK(strstr(text, line) != nullptr);
    CHECK(strstr(text, "new table ") != nullptr);
    CHECK(strstr(text, ", size 2551: ------------\n") != nullptr);
    // One group line: the 25 from allocate_here; the 19 are not listed.
    const char *group = strstr(text, "call address: ");
    CHECK(group != nullptr);
    if (group) {
        const char *end = strchr(group, '\n');
        // The line must end with the group's call count and its total size, 25 * 8 = 200, which is
        // 26 characters.
        CHECK(end != nullptr && strncmp(end - 26, ", 25 calls, total size 200", 26) == 0);
        CHECK(strstr(end, "call address: ") == nullptr);
        // New records keep one call address: "call address: %x, " once.
        CHECK(strchr(group + 14, ',') == strstr(group, ", 25 calls"));
    }
    CHECK_EQ(new_count, total + 44);
    for (void *block : here) operator delete(block);
    for (void *block : there) operator delete(block);

    harness_group("the entries line after a release without a record");
    text = captured([] {
        // A static array never passes through operator new, so record_delete cannot find it.
        static char never_recorded[8];
        record_delete(never_recorded);
        DumpNewLeakCheckTable();
    });
    CHECK(strstr(text, "not found") != nullptr);
    CHECK(strstr(text, "table has ") != nullptr);
}

// 25 call sites in one function, each called `rounds` times.
#define FIVE_SITES(base) \
    blocks[base] = operator new(4); blocks[base + 1] = operator new(4); blocks[base + 2] = operator new(4); \
    blocks[base + 3] = operator new(4); blocks[base + 4] = operator new(4);
// Each of the 25 operator new calls has its own return address, so each forms its own group in the
// report.
__attribute__((noipa)) void allocate_at_25_sites(void **blocks) {
    FIVE_SITES(0) FIVE_SITES(5) FIVE_SITES(10) FIVE_SITES(15) FIVE_SITES(20)
}

void reports_list_twenty_groups() {
    harness_group("a report lists 20 groups at most, equal counts by ascending call address");
    static void *blocks[20][25];
    // 20 rounds give 25 groups of 20 calls each, every group totalling 20 * 4 = 80 bytes, which is
    // more groups than a report lists.
    for (auto &round : blocks) allocate_at_25_sites(round);
    const char *text = captured([] { DumpNewLeakCheckTable(); });
    int lines = 0;
    uint32_t previous = 0;
    bool ascending = true;
    for (const char *line = strstr(text, "call address: "); line; line = strstr(line + 1, "call address: ")) {
        lines++;
        uint32_t address = 0;
        // Reads lower-case hex digits up to the comma: "8a," gives 8 * 16 + 10 = 138.
        for (const char *digit = line + 14; *digit != ','; digit++)
            address = address * 16 + (uint32_t)(*digit <= '9' ? *digit - '0' : *digit - 'a' + 10);
        // Equal or falling addresses fail the order check, and `previous` starts at 0.
        if (address <= previous) ascending = false;
        previous = address;
        static const char tail[] = ", 20 calls, total size 80";
        CHECK(strncmp(strchr(line, '\n') - (sizeof tail - 1), tail, sizeof tail - 1) == 0);
    }
    CHECK_EQ(lines, 20);
    CHECK(ascending);
    for (auto &round : blocks)
        for (void *block : round) operator delete(block);
}

void growing() {
    harness_group("the 2041st record grows the malloc table to 4261 slots");
    // With checking off, the direct record_malloc calls below are what change `used`.
    SetMallocLeakChecking(false);
    // A table of its own would be clearer, but there is one malloc table:
    // fill it up to just below the growth point with records of our own.
    // (A record that takes a deleted slot does not add to the used ones.)
    static void *keys[2100];
    int32_t wanted = 0;
    // Stops at 2551 - 510 - 1 = 2040 used slots, so the next record is the 2041st. The 2100 cap
    // ends the loop if records keep reusing deleted slots without raising `used`.
    while (mallocTable->used < 2551 - 510 - 1 && wanted < 2100) {
        keys[wanted] = (void *)(uintptr_t)(0x90000000u + 16u * (uint32_t)wanted);
        record_malloc(keys[wanted++], 1);
    }
    CHECK_EQ(mallocTable->capacity, 2551);
    const char *text = captured([] { record_malloc((void *)0x9F000000u, 1); });
    CHECK(has_line(text, "growing "));
    CHECK_EQ(mallocTable->capacity, 4261);
    CHECK(find_record(mallocTable, (void *)0x9F000000u) != nullptr);
    // A record made before the growth must still be found in the 4261-slot table.
    CHECK(find_record(mallocTable, keys[0]) != nullptr);
    // Removes every record this group added so the table holds none of them afterwards.
    for (int32_t i = 0; i < wanted; i++) record_free(keys[i]);
    record_free((void *)0x9F000000u);
}

}  // namespace

int main() {
    switching_on();
    recording_in_the_entry_points();
    released_twice_or_by_the_wrong_family();
    operator_new_and_delete();
    reports();
    reports_list_twenty_groups();
    growing();
    // Both checkers are switched off before the harness finishes.
    SetMallocLeakChecking(false);
    SetNewLeakChecking(false);
    return harness_finish();
}
