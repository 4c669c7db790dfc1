// Where errno lives: a static word for the main thread; other threads keep
// theirs in their thread data block. The caller is recognised by the stack
// it runs on once that stack is known (runtime/known_stacks.h); until then,
// and on any stack not known, by asking the kernel who it is.
#include <native.h>
#include <errno.h>
#include "kernel/syscalls.h"
#include "runtime/errno_word.h"
#include "runtime/known_stacks.h"
#include "runtime/thread_data.h"
#include "runtime/thread_errno.h"

extern "C" {
extern int32_t __main_thread_id;
extern int32_t _data_offset_thread_;
}

int main_thread_errno;

namespace {

// The errno entry of a thread started by spawn_thread, found from its
// remembered stack; null before the thread's first errno access made it.
int *known_thread_errno(uint32_t pointer) {
    uint32_t top = known_stacks::thread_top(pointer);
    if (top == 0) return nullptr;
    return (int *)thread_data::quiet_find(top - (uint32_t)_data_offset_thread_, thread_data::errno_tag);
}

// The main thread's stack becomes known the first time it asks from there.
int *ask_the_kernel(uint32_t pointer) {
    thread_ident caller = find_thread(nullptr);
    if (caller != __main_thread_id) return thread_errno_word();
    uint32_t stacks[4];
    if (_kget_thread_stacks_(caller, stacks) == 0 && pointer >= stacks[2] && pointer < stacks[3])
        known_stacks::remember_main(stacks[2], stacks[3]);
    return &main_thread_errno;
}

}  // namespace

// Any thread's errno word but the main thread's once its stack is known.
int *errno_word_slowly(uint32_t pointer) {
    if (int *word = known_thread_errno(pointer)) return word;
    return ask_the_kernel(pointer);
}

extern "C" int *_errnop(void) { return errno_word(); }
