#include "memory/entry_points.h"

extern "C" void *malloc(size_t size) { return main_heap_malloc(size); }
