// Builds the library's own function table from the list in
// library_tables.S and registers it first thing at start-up. Offsets between
// the library's code and its data are known only once it is loaded, so
// they are written here: each entry's offset to its record, and each
// record's offset to its action area.
#include "cxxrt/library_tables.h"
#include "cxxrt/engine.h"

namespace {

struct LibraryFunction {
    uint32_t start;
    uint8_t *record;
    uint32_t action_area;  // 0 when the record has no call sites
};
static_assert(sizeof(LibraryFunction) == 12);

constexpr int kMaximumFunctions = 16;
eh::FunctionEntry library_entries[kMaximumFunctions + 1];
eh::TableDescriptor library_descriptor;

void write_offset(uint8_t *at, uint32_t value) {
    for (int i = 0; i < 4; i++) at[i] = (uint8_t)(value >> (8 * i));
}

}  // namespace

extern "C" const LibraryFunction __eh_library_functions[] __attribute__((visibility("hidden")));
extern "C" const uint32_t __eh_library_function_count __attribute__((visibility("hidden")));

void register_library_tables() {
    uint32_t count = __eh_library_function_count;
    if (count > kMaximumFunctions) count = kMaximumFunctions;
    for (uint32_t i = 0; i < count; i++) {
        const LibraryFunction &function = __eh_library_functions[i];
        if (function.action_area) write_offset(function.record + eh::kRecordActionOffset, function.action_area - function.start);
        // Insertion in start order.
        uint32_t at = i;
        while (at > 0 && library_entries[at - 1].start > function.start) {
            library_entries[at] = library_entries[at - 1];
            at--;
        }
        library_entries[at] = {function.start, (uint32_t)function.record - function.start};
    }
    library_entries[count].start = eh::kEndMarker;
    library_descriptor.start = library_entries;
    library_descriptor.end = &library_entries[count].start;
    _RegisterExceptionTables(&library_descriptor);
}

void withdraw_library_tables() { _UnRegisterExceptionTables(&library_descriptor); }
