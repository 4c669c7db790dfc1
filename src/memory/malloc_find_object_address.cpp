/*
 * The main heap's object-address lookup, through the generic routine.
 */
#include "memory/main_heap.h"

extern "C" void *malloc_find_object_address(void *address) {
    return _malloc_find_object_address(address, &main_heap, &main_heap_table);
}
