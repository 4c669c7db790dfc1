/* The time sources: the time-stamp counter only grows; system_time never
 * goes back, needs no kernel call, and measures in microseconds (so a pause
 * of the real-time clock shows as the same pause). */
#include "harness.h"
#include "test_seam.h"
#include <native.h>

static void counters_grow(void)
{
    harness_group("read_tsc and read_pmc");
    int64_t first = read_tsc();
    int64_t previous = first, backwards = 0;
    for (int i = 0; i < 10000; i++) {
        int64_t now = read_tsc();
        if (now < previous)
            backwards++;
        previous = now;
    }
    CHECK_EQ(backwards, 0);
    CHECK(previous > first);
    /* On a host that forbids reading performance counters the kernel
     * answers with a count of 0; either way the call returns. */
    int64_t counter = read_pmc(0);
    CHECK(read_pmc(0) >= counter || counter == 0);
}

static void system_time_is_monotonic_and_local(void)
{
    harness_group("system_time");
    seam_reset();
    time_usecs first = system_time();
    time_usecs previous = first;
    int backwards = 0;
    for (int i = 0; i < 10000; i++) {
        time_usecs now = system_time();
        if (now < previous)
            backwards++;
        previous = now;
    }
    CHECK_EQ(seam_count(-1), 0); /* a counter read, no system call */
    CHECK(first > 0);
    CHECK_EQ(backwards, 0);
}

/* Over a pause of 100 ms, system_time moves as far as the real-time clock
 * does, within a tenth and some slack for a thread preempted between two
 * reads. This catches a wrong factor and a product that loses its high
 * part. */
static void system_time_counts_microseconds(void)
{
    harness_group("system_time against the real-time clock");
    time_usecs system_before = system_time();
    time_usecs real_before = real_time_clock_usecs();
    snooze(100000);
    time_usecs real_elapsed = real_time_clock_usecs() - real_before;
    time_usecs system_elapsed = system_time() - system_before;
    harness_print("  system %lld us, real %lld us\n", system_elapsed, real_elapsed);
    CHECK(real_elapsed >= 100000);
    CHECK(system_elapsed >= 90000);
    CHECK(system_elapsed <= real_elapsed + real_elapsed / 10 + 10000);
    CHECK(system_elapsed >= real_elapsed - real_elapsed / 10 - 10000);
}

int main(void)
{
    counters_grow();
    system_time_is_monotonic_and_local();
    system_time_counts_microseconds();
    return harness_finish();
}
