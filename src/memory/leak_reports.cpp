// Leak reports: the live records of a table grouped by their call
// addresses, the largest groups printed on standard output.
#include "memory/init_locks.h"
#include "memory/leak_check_table.h"
#include <stdio.h>
#include <string.h>

namespace {

// One group: a distinct call chain, its outstanding allocations and bytes.
struct DumpElement {
    // Only the first Entry::kCallAddresses slots are set and compared; call_address_count holds
    // that number for printing.
    uint32_t call_addresses[3];
    int32_t call_address_count;
    int32_t count;
    // Sum of the sizes of the grouped entries; Add adds each entry's size here.
    int32_t total_size;
};

// A growable array of pointers, its storage from the unchecked_ functions.
class _PointerList {
public:
    // A non-positive block size falls back to 20 items. If the first allocation fails, items stays
    // null and allocated stays 0.
    _PointerList(int32_t block_size, bool owning)
        : items(nullptr), allocated(0), count(0), block(block_size > 0 ? block_size : 20), owning(owning) {
        items = (void **)unchecked_malloc((size_t)block * sizeof(void *));
        if (items) allocated = block * (int32_t)sizeof(void *);
    }
    ~_PointerList() { unchecked_free(items); }

    // index may equal count, which appends. When the next pointer would not fit, storage grows by
    // exactly one block of pointers. If that realloc fails, the list is left unchanged and false
    // is returned.
    bool AddItem(void *item, int32_t index) {
        if (index < 0 || index > count) return false;
        if ((count + 1) * (int32_t)sizeof(void *) > allocated) {
            int32_t grown = allocated + block * (int32_t)sizeof(void *);
            void **larger = (void **)unchecked_realloc(items, (size_t)grown);
            if (!larger) return false;
            items = larger;
            allocated = grown;
        }
        memmove(items + index + 1, items + index, (size_t)(count - index) * sizeof(void *));
        items[index] = item;
        count++;
        return true;
    }

    // After removal, storage shrinks by one block only when more than a block of bytes lies
    // unused. With block 20 and 40 slots allocated, it shrinks once count falls to 19. A failed
    // shrink keeps the larger storage.
    void *RemoveItem(int32_t index) {
        if (index < 0 || index >= count) return nullptr;
        void *item = items[index];
        memmove(items + index, items + index + 1, (size_t)(count - index - 1) * sizeof(void *));
        count--;
        int32_t block_bytes = block * (int32_t)sizeof(void *);
        if (allocated - count * (int32_t)sizeof(void *) > block_bytes) {
            if (void **smaller = (void **)unchecked_realloc(items, (size_t)(allocated - block_bytes))) {
                items = smaller;
                allocated -= block_bytes;
            }
        }
        return item;
    }

    // Linear search from the front; only the first equal pointer is removed.
    bool RemoveItem(void *item) {
        for (int32_t index = 0; index < count; index++)
            if (items[index] == item) {
                RemoveItem(index);
                return true;
            }
        return false;
    }

    void *ItemAt(int32_t index) const { return index >= 0 && index < count ? items[index] : nullptr; }
    void *LastItem() const { return ItemAt(count - 1); }
    int32_t CountItems() const { return count; }

    // Drops any storage beyond a single block. If the fresh allocation fails, allocated becomes 0
    // and items is null.
    void MakeEmpty() {
        if (allocated > block * (int32_t)sizeof(void *)) {
            unchecked_free(items);
            items = (void **)unchecked_malloc((size_t)block * sizeof(void *));
            allocated = items ? block * (int32_t)sizeof(void *) : 0;
        }
        count = 0;
    }

protected:
    void **items;
    // Counted in bytes, not items, so every capacity test multiplies by sizeof(void *).
    int32_t allocated;  // bytes
    int32_t count;
    int32_t block;      // items per growth step
    // Read only by TList's destructor, which then frees each item with unchecked_free.
    bool owning;
};

template <class Item> class TList : public _PointerList {
public:
    using _PointerList::_PointerList;
    ~TList() {
        if (owning) {
            // Takes the last pointer each time. RemoveItem(void *) searches from the front, so the
            // first equal pointer is the one removed.
            for (int32_t remaining = CountItems(); remaining > 0; remaining--) {
                void *item = LastItem();
                RemoveItem(item);
                unchecked_free(item);
            }
        }
        MakeEmpty();
    }
    Item ItemAt(int32_t index) const { return (Item)_PointerList::ItemAt(index); }
};

constexpr int32_t kDumpListBlock = 100;
constexpr int32_t kMinimumGroupCount = 20;
constexpr int32_t kLinesPrinted = 20;

// Owning list, so every DumpElement is freed when the list is destroyed.
template <class Entry> class DumpList : public TList<DumpElement *> {
public:
    DumpList() : TList(kDumpListBlock, true) {}

    // Compares an element's call addresses with an entry's, in order.
    static int Compare(const DumpElement &element, const Entry &entry) {
        for (int i = 0; i < Entry::kCallAddresses; i++) {
            if (element.call_addresses[i] != entry.call_addresses[i])
                return element.call_addresses[i] < entry.call_addresses[i] ? -1 : 1;
        }
        return 0;
    }

    // Groups the entry with its equals, keeping the list in ascending order
    // of call addresses.
    void Add(const Entry &entry) {
        // The list is ascending, so the walk stops at the first larger element, and index is then
        // the insertion point. For example, with groups {1,…} and {5,…}, an entry starting with 3
        // is inserted at index 1.
        int32_t index = 0;
        for (; index < CountItems(); index++) {
            DumpElement *element = ItemAt(index);
            int order = Compare(*element, entry);
            if (order == 0) {
                element->count++;
                element->total_size += (int32_t)entry.size;
                return;
            }
            if (order > 0) break;
        }
        // If allocation fails, the entry is left out of every group, although dump_table has
        // already added its size to the printed total.
        auto *element = (DumpElement *)unchecked_malloc(sizeof(DumpElement));
        if (!element) return;
        *element = {{0, 0, 0}, Entry::kCallAddresses, 1, (int32_t)entry.size};
        for (int i = 0; i < Entry::kCallAddresses; i++) element->call_addresses[i] = entry.call_addresses[i];
        // A failed insertion frees the element, so nothing leaks.
        if (!AddItem(element, index)) unchecked_free(element);
    }

    // Bubble sort by count, largest first; equal counts keep their order.
    void SortByCount() {
        // At most CountItems passes; stops early after the first pass with no exchange.
        for (int32_t pass = 0; pass < CountItems(); pass++) {
            bool exchanged = false;
            for (int32_t j = 0; j + 1 < CountItems(); j++) {
                DumpElement *left = ItemAt(j), *right = ItemAt(j + 1);
                if (left->count < right->count) {
                    // Swaps the elements' contents, so the pointers in the list stay where they
                    // are.
                    DumpElement held = *left;
                    *left = *right;
                    *right = held;
                    exchanged = true;
                }
            }
            if (!exchanged) break;
        }
    }

    // Sorting destroys the address order that Add relies on, so nothing should be added after a
    // dump.
    void Dump(int32_t minimum_count) {
        SortByCount();
        for (int32_t index = 0; index < kLinesPrinted && index < CountItems(); index++) {
            const DumpElement *element = ItemAt(index);
            // Counts are sorted descending, so once one group falls below the minimum, every later
            // group does too.
            if (element->count < minimum_count) continue;
            printf("call address: ");
            for (int32_t i = 0; i < element->call_address_count; i++) printf("%x, ", element->call_addresses[i]);
            printf("%d calls, total size %d\n", element->count, element->total_size);
        }
    }
};

struct ReportTexts {
    const char *counts;
    const char *table_line;
};
// Arguments are outstanding count, bytes of the live entries, then total allocations.
const ReportTexts malloc_texts = {"%d outstanding malloc allocations taking up %d bytes, %d total allocations\n",
                                  "malloc table %Ld, size %d: ------------\n"};
const ReportTexts new_texts = {"%d outstanding new allocations taking up %d bytes, %d total allocations\n",
                               "new table %Ld, size %d: ------------\n"};

template <class Entry>
void dump_table(LeakCheckTable<Entry> &table, const ReportTexts &texts, const int32_t &outstanding,
                const int32_t &total_count) {
    // The lock is held only while entries are gathered into the list; all printing happens after
    // unlock.
    table.lock.lock();
    int32_t live = table.LiveCount();
    int32_t deleted = table.DeletedCount();
    int32_t capacity = table.capacity;
    int32_t total_size = 0;
    DumpList<Entry> list;
    // Skips free and deleted slots, so only live records are grouped and summed.
    for (int32_t slot = capacity - 1; slot >= 0; slot--) {
        const Entry &entry = table.table[slot];
        if (entry.Free() || entry.Deleted()) continue;
        total_size += (int32_t)entry.size;
        list.Add(entry);
    }
    table.lock.unlock();

    printf(texts.counts, outstanding, total_size, total_count);
    // Shown only when the table's own live count disagrees with the outstanding counter.
    if (live != outstanding) printf("table has %d entries, %d deleted\n", live, deleted);
    printf(texts.table_line, table.creation_time, capacity);
    // Prints at most kLinesPrinted groups, each with at least kMinimumGroupCount allocations.
    list.Dump(kMinimumGroupCount);
}

}  // namespace

// Prints nothing when malloc_leak_table() yields null.
void DumpMallocLeakCheckTable() {
    if (MallocLeakCheckTable *table = malloc_leak_table())
        dump_table(*table, malloc_texts, outstanding_malloc_count, malloc_count);
}

// Same as the malloc report, but with the new table and counters.
void DumpNewLeakCheckTable() {
    if (NewLeakCheckTable *table = new_leak_table()) dump_table(*table, new_texts, outstanding_new_count, new_count);
}
