// Installing the debugging heap (_mcheck, mcheck), probing one block
// (mprobe), and the default report function, which stops in the debugger
// with a message that names the block and where it was allocated.
#include "memory/debug/debug_heap.h"
#include "memory/main_heap.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using namespace debug_heap;

namespace {

// A level of 1 is below both purgatory_level and live_list_level, so by default blocks get guards
// and fills but no purgatory, no live-block list and no periodic checks.
constexpr uint32_t default_level = 1;
constexpr uint32_t default_purgatory_size = 1000;
constexpr uint32_t default_check_frequency = 1000;

// Indexed by status, 0 through MCHECK_TAIL; the first entry has no conversions, so the address and
// size passed with it go unused.
const char *const status_messages[] = {
    "Memory is consistent, library is buggy",
    "Block freed twice: ptr @ 0x%x, size = %d\n",
    "Block written to after being freed: ptr @ 0x%x, size = %d\n",
    "Memory clobbered before start of allocation: ptr @ 0x%x, size = %d\n",
    "Memory clobbered beyond end of allocation: ptr @ 0x%x, size = %d\n",
};
const char bogus_status_message[] = "Bogus mcheck_status, library is buggy";

void default_report(int status) {
    char buffer[256];
    Header *header = state.offending;
    const char *format = status >= 0 && status <= MCHECK_TAIL ? status_messages[status] : bogus_status_message;
    int length = sprintf(buffer, format, header ? (unsigned)(uintptr_t)data_of(header) : 0u,
                         header ? header->size : 0);
    if (header) {
        length += sprintf(buffer + length, "call chain of block allocation: ");
        for (uint32_t address : header->call_addresses) length += sprintf(buffer + length, " 0x%x", address);
        sprintf(buffer + length, "\n");
    }
    state.offending = nullptr;
    debugger(buffer);
}

// atoi turns text that is not a number into 0, and "-1" becomes 4294967295 once cast, so a
// negative setting acts as a very large one.
uint32_t setting(const char *name, uint32_t fallback) {
    const char *text = getenv(name);
    return text ? (uint32_t)atoi(text) : fallback;
}

void read_settings() {
    uint32_t level = setting("MALLOC_DEBUG", default_level);
    // 0, from the text "0" or from a non-number, falls back to level 1.
    state.settings.level = level == 0 ? default_level : level;
    state.settings.purgatory_size = setting("MALLOC_DEBUG_FREE_LIST_SIZE", default_purgatory_size);
    state.settings.check_frequency = setting("MALLOC_DEBUG_CHECK_FREQUENCY", default_check_frequency);
}

}  // namespace

extern "C" {

// The report slot is set on every call. The three operation slots are swapped only once, and only
// before the heap's first allocation, since blocks handed out earlier have no header for
// debug_free to read. Otherwise the result is -1 unless installation already happened.
int _mcheck(void (*report_function)(enum mcheck_status), heap_descriptor *heap, heap_operations *table) {
    table->check_failure = report_function ? (void (*)(status_code))report_function
                                           : (void (*)(status_code))default_report;
    if (!heap->initialised && !state.installed) {
        table->saved_malloc = table->malloc_replacement;
        table->saved_free = table->free_replacement;
        table->saved_realloc = table->realloc_replacement;
        table->malloc_replacement = debug_malloc;
        table->free_replacement = debug_free;
        table->realloc_replacement = debug_realloc;
        state.table = table;
        state.live_lock.create("MALLOC_DEBUG heap locker");
        state.purgatory_lock.create("MALLOC_DEBUG purgatory locker");
        make_report_lock();
        read_settings();
        state.installed = true;
    }
    return state.installed ? 0 : -1;
}

int mcheck(void (*report_function)(enum mcheck_status)) {
    return _mcheck(report_function, &main_heap, &main_heap_table);
}

int mprobe(void *address) {
    if (!state.installed) return -1;
    // Problems go to the report function; the result is 0 whatever it finds.
    check_live_block(header_of(address));
    return 0;
}

}  // extern "C"

// The main heap's start-up step: MALLOC_DEBUG in the environment, whatever
// its value, switches the debugging heap on.
void start_heap_debugging_from_environment() {
    if (getenv("MALLOC_DEBUG")) mcheck(nullptr);
}
