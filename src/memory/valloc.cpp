/*
 * valloc serves from the main heap, giving _valloc both its heap and table.
 */
#include "memory/main_heap.h"

extern "C" void *valloc(size_t size) { return _valloc(size, &main_heap, &main_heap_table); }
