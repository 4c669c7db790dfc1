// Each image carries its own copy of the unwinder, and an exception may be
// carried through an image's frames by another image's copy: the catching
// image's handler search then reads and sets registers of the unwind
// context with its own copy's register table. A copy fills that table when
// it first starts a walk, so every image starts one (and stops it at once)
// before anything of the image runs.
#include <unwind.h>

namespace {

_Unwind_Reason_Code stop_at_once(struct _Unwind_Context *, void *) { return _URC_NORMAL_STOP; }

__attribute__((constructor(101))) void prepare_unwinder() { _Unwind_Backtrace(stop_at_once, nullptr); }

}  // namespace

// Named by the wrappers so that this part is linked into every image.
extern "C" __attribute__((visibility("default"))) const int __tessera_unwinder_setup = 1;
