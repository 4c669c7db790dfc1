#include "memory/entry_points.h"

extern "C" void *realloc(void *address, size_t size) { return main_heap_realloc(address, size); }
