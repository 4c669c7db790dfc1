// errno of threads other than the main thread. Until threads keep thread
// data blocks, they share one word.
#include "runtime/thread_errno.h"

namespace {
int shared_errno;
}

int *thread_errno_word() { return &shared_errno; }
