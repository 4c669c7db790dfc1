// The kernel's clocks.
#pragma once
#include <stdint.h>

namespace kernel {
uint32_t tsc_factor();                 // microseconds = cycles * factor / 2^32
int64_t system_time_now();             // as the library computes it
int64_t monotonic_microseconds();
int64_t wall_clock_microseconds();

// A team hands its time-stamp factor down to the programs it starts in the
// environment entry "TESSERA_TSC_FACTOR=<factor>", so that they need not
// measure it again (a 20 ms pause). The kernel reads the entry at start and
// keeps it out of the program's own environment.
constexpr int factor_entry_capacity = 32;
// The entry for this team's factor, into `entry` (factor_entry_capacity bytes).
void factor_entry(char *entry);
// Whether an environment entry is such an entry.
bool is_factor_entry(const char *entry);
}  // namespace kernel
