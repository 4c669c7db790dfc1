// The team's threads as the kernel knows them.
#pragma once
#include <stdint.h>

namespace kernel {
constexpr uint32_t main_stack_size = 16 * 1024 * 1024;
constexpr uint32_t thread_stack_size = 1024 * 1024;
// Every spawned thread enters its function with the stack pointer this far
// below its stack's top, so thread data found from the top is always at the
// same depth.
constexpr uint32_t thread_entry_depth = 48;

void register_main_thread(uint32_t stack_low, uint32_t stack_top);
int32_t current_thread();
bool is_team_thread(int32_t thread);
// Installs the host handlers through which threads are suspended and killed.
void install_thread_signals();
// Carries out a kill or suspension that reached the calling thread inside the
// kernel; the gate calls it on the way in.
void serve_pending_requests();
}  // namespace kernel
