/*
 * mstats for the main heap, from its descriptor and operations table.
 */
#include "memory/main_heap.h"

extern "C" struct mstats mstats(void) { return _mstats(&main_heap, &main_heap_table); }
