// Where errno lives: a static word for the main thread; other threads keep
// theirs in their thread data block.
#include <native.h>
#include <errno.h>
#include "runtime/thread_errno.h"

extern "C" int32_t __main_thread_id;

namespace {
int main_thread_errno;
}

extern "C" int *_errnop(void) {
    if (find_thread(nullptr) == __main_thread_id) return &main_thread_errno;
    return thread_errno_word();
}
