// _free and _cfree over any heap.
#include "memory/heap_paths.h"

using namespace heap;

extern "C" {

void _free(void *address, heap_descriptor *heap, heap_operations *table) {
    locked_release(heap, table, address);
}

void _cfree(void *address, heap_descriptor *heap, heap_operations *table) { _free(address, heap, table); }

}  // extern "C"
