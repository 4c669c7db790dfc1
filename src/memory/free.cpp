#include "memory/entry_points.h"
#include "memory/leak_checking.h"
#include "support/hot_path.h"

// The record goes before the block does, so no other thread can be handed
// the address and record it first. A null address is passed on too: the
// replacement and _free ignore it.
extern "C" ON_HOT_PATH void free(void *address) {
    if (address && malloc_recording()) record_free_from(__builtin_frame_address(0), address);
    main_heap_free(address);
}
