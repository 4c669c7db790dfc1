// How many threads spawn_thread has started that have not yet returned from
// their function. A thread that ends otherwise (exit_thread, kill_thread)
// stays counted, so the count is never too low: zero means that no thread
// but the team's main thread can be running library code or holding one of
// the library's locks.
#pragma once
#include <stdint.h>

namespace spawned_threads {

int32_t running();
// A forked child has only the thread that forked; `count` is 1 when that
// thread may have been one spawn_thread started, which counts itself out
// when its function returns.
void reset_after_fork(int32_t count);

}  // namespace spawned_threads
