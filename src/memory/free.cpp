#include "memory/entry_points.h"

// A null address is passed on too: the replacement and _free ignore it.
extern "C" void free(void *address) { main_heap_free(address); }
