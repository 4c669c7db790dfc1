// The entry points that the leak checker never records: its own storage and
// operator new and delete use them.
#include "memory/entry_points.h"

extern "C" {

void *unchecked_malloc(size_t size) { return main_heap_malloc(size); }

void unchecked_free(void *address) { main_heap_free(address); }

void *unchecked_realloc(void *address, size_t size) { return main_heap_realloc(address, size); }

}  // extern "C"
