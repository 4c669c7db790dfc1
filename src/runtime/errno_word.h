// The calling thread's errno word, for the library's own stores: the main
// thread's is found from the stack pointer inline; any other thread's by
// errno_word_slowly (runtime/errno.cpp), which _errnop shares.
#pragma once
#include <stdint.h>
#include "runtime/known_stacks.h"

extern int main_thread_errno __attribute__((visibility("hidden")));
int *errno_word_slowly(uint32_t pointer) __attribute__((visibility("hidden")));

inline int *errno_word() {
    uint32_t pointer = known_stacks::stack_pointer();
    if (known_stacks::on_main(pointer)) return &main_thread_errno;
    return errno_word_slowly(pointer);
}
