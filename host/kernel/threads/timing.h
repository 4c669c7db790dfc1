// The kernel's clocks.
#pragma once
#include <stdint.h>

namespace kernel {
uint32_t tsc_factor();                 // microseconds = cycles * factor / 2^32
int64_t system_time_now();             // as the library computes it
int64_t monotonic_microseconds();
int64_t wall_clock_microseconds();
}  // namespace kernel
