// The stacks of the team's threads as the library has learnt them, so that
// errno is found from the stack pointer alone instead of asking the kernel
// who the caller is on every access. A thread's stack never moves while it
// runs and no two running threads share one, so the stack an address lies
// in names the thread as surely as find_thread does. Anything not learnt
// yet (a stack of the program's own, a signal stack, a thread the library
// did not start) is not found here, and the caller asks the kernel.
#pragma once
#include <stdint.h>

namespace known_stacks {

// The caller's stack pointer (near enough: the address of a local).
inline uint32_t stack_pointer() {
    uint32_t pointer;
    asm("movl %%esp, %0" : "=r"(pointer));
    return pointer;
}

// A remembered stack, [low, top); top 0: none.
struct Range {
    uint32_t top;
    uint32_t low;
};

// The main thread's stack. It is learnt once (again in a forked child,
// which has one thread), its top written after its low end, so a reader
// that sees a top sees the low end that goes with it.
extern Range main_stack __attribute__((visibility("hidden")));
void remember_main(uint32_t low, uint32_t top);
inline bool on_main(uint32_t pointer) {
    uint32_t top = __atomic_load_n(&main_stack.top, __ATOMIC_ACQUIRE);
    return pointer < top && pointer >= main_stack.low;
}

// A thread started by spawn_thread, from its start until its end.
void remember_thread(uint32_t low, uint32_t top);
void forget_thread(uint32_t pointer);
// The top of the remembered thread stack that holds `pointer`, or 0.
uint32_t thread_top(uint32_t pointer);

// In a forked child every thread but the caller is gone and the caller may
// have become the main thread: everything is learnt again.
void forget_all();

}  // namespace known_stacks
