// The team's threads, as the rest of the kernel uses them.
#pragma once
#include <stdint.h>
#include "threads/thread_table.h"

namespace kernel {
// Makes the main thread's record and stack region (the team's start).
void register_main_thread();
uint32_t main_stack_top();
// The main thread leaves the kernel for the program's start.
void leave_kernel_for_program();
// Installs the host handlers through which threads are suspended and killed.
void install_thread_signals();
}  // namespace kernel
