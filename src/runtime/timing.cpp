// The time sources: the time-stamp counter, the performance counters and
// system_time, which scales the time-stamp counter by the factor the kernel
// gives once at start-up.
#include <native.h>
#include "kernel/syscalls.h"
#include "runtime/timing.h"

namespace {
uint32_t tsc_factor;  // 0 until the timing set-up
}

void timing_setup() { tsc_factor = _kget_tsc_factor_(); }

extern "C" {

int64_t read_tsc(void) {
    uint32_t low, high;
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return (int64_t)(((uint64_t)high << 32) | low);
}

int64_t read_pmc(int32_t counter) {
    uint32_t low, high;
    asm volatile("rdpmc" : "=a"(low), "=d"(high) : "c"(counter));
    return (int64_t)(((uint64_t)high << 32) | low);
}

// (cycles * factor) >> 32 of the 96-bit product, kept to 64 bits.
time_usecs system_time(void) {
    uint64_t cycles = (uint64_t)read_tsc();
    uint64_t low_part = (cycles & 0xFFFFFFFFu) * tsc_factor;
    uint64_t high_part = (cycles >> 32) * tsc_factor;
    return (time_usecs)(high_part + (low_part >> 32));
}

}  // extern "C"
