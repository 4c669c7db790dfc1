// The clocks of the gate: the time-stamp factor, the wall clock and snooze.
#include "threads/timing.h"
#include "threads/waiting.h"
#include "core/errors.h"
#include "core/linux.h"
#include "files/linux_files.h"
#include "core/support.h"
#include "records.h"
#include "settings/zone_settings.h"
#include <status.h>

namespace kernel {
namespace {

uint32_t calibrated_factor;

uint64_t read_cycles() {
    uint32_t low, high;
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return ((uint64_t)high << 32) | low;
}

int64_t microseconds_of(const host::Timespec &time) {
    return (int64_t)time.seconds * 1000000 + time.nanoseconds / 1000;
}

// One reading of the clock with the cycles around it: of a few tries, the
// one with the fewest cycles between its two counts, so that a thread
// preempted while reading does not skew the pairing.
struct ClockSample {
    int64_t microseconds;
    uint64_t cycles;  // the middle of the bracket
};

ClockSample sample_clock() {
    ClockSample best{0, 0};
    uint64_t best_width = ~0ull;
    for (int attempt = 0; attempt < 5; attempt++) {
        uint64_t before = read_cycles();
        int64_t now = monotonic_microseconds();
        uint64_t after = read_cycles();
        if (after - before < best_width) {
            best_width = after - before;
            best = {now, before + (after - before) / 2};
        }
    }
    return best;
}

// Counts cycles against the host's monotonic clock over about 20 ms.
uint32_t calibrate() {
    ClockSample start = sample_clock();
    host::Timespec pause{0, 20 * 1000 * 1000};
    host::call(host::nr_nanosleep, (long)&pause, 0);
    ClockSample end = sample_clock();
    int64_t elapsed = end.microseconds - start.microseconds;
    uint64_t cycles = end.cycles - start.cycles;
    if (elapsed <= 0 || cycles == 0) return 0;
    return (uint32_t)(((uint64_t)elapsed << 32) / cycles);
}

// Sleeps until the deadline with the kernel's one wait: a kill or a
// program signal ends the sleep early with "Interrupted system call".
int32_t sleep_until(int64_t deadline) {
    Thread *self = current();
    if (!self) return ERR_GENERAL;
    self->blocked_in = blocked_asleep;
    int32_t status = wait_for(*self, [] { return false; }, deadline, ends_on_signal);
    self->blocked_in = blocked_nowhere;
    return status == ERR_TIMED_OUT ? 0 : status;
}

}  // namespace

namespace {

constexpr char factor_name[] = "TESSERA_TSC_FACTOR";
constexpr size_t factor_name_length = sizeof factor_name - 1;

// The factor the starting team handed down; 0 when there is none or it is
// not a number the kernel could have measured.
uint32_t handed_down_factor() {
    const char *text = setting(factor_name);
    if (!text || !*text) return 0;
    uint64_t value = 0;
    for (; *text; text++) {
        if (*text < '0' || *text > '9') return 0;
        value = value * 10 + (uint64_t)(*text - '0');
        if (value > 0xFFFFFFFFu) return 0;
    }
    return (uint32_t)value;
}

}  // namespace

uint32_t tsc_factor() {
    if (!calibrated_factor) {
        uint32_t factor = handed_down_factor();
        calibrated_factor = factor ? factor : calibrate();
    }
    return calibrated_factor;
}

void factor_entry(char *entry) {
    char digits[12];
    int count = 0;
    uint32_t value = tsc_factor();
    do { digits[count++] = (char)('0' + value % 10); value /= 10; } while (value);
    memcpy(entry, factor_name, factor_name_length);
    entry[factor_name_length] = '=';
    size_t at = factor_name_length + 1;
    while (count > 0) entry[at++] = digits[--count];
    entry[at] = 0;
}

bool is_factor_entry(const char *entry) {
    return starts_with(entry, factor_name) && entry[factor_name_length] == '=';
}

int64_t system_time_now() {
    uint64_t cycles = read_cycles();
    uint64_t factor = tsc_factor();
    uint64_t low = (cycles & 0xFFFFFFFFu) * factor;
    uint64_t high = (cycles >> 32) * factor;
    return (int64_t)(high + (low >> 32));
}

int64_t monotonic_microseconds() {
    host::Timespec now{};
    host::clock_gettime(host::clock_monotonic, &now);
    return microseconds_of(now);
}

int64_t wall_clock_microseconds() {
    host::Timespec now{};
    host::clock_gettime(host::clock_realtime, &now);
    return microseconds_of(now);
}

}  // namespace kernel

using namespace kernel;

extern "C" {

uint32_t kcall__kget_tsc_factor_() { return tsc_factor(); }

int32_t kcall_real_time_clock() { return (int32_t)(wall_clock_microseconds() / 1000000); }

int64_t kcall_real_time_clock_usecs() { return wall_clock_microseconds(); }

// Setting the clock sets the host's clock, which every program of the
// machine shares: the kernel does it only when its setting
// TESSERA_SET_CLOCK is "1", and then only if the host permits it.
int32_t kcall_set_real_time_clock(uint32_t seconds) {
    const char *allowed = setting("TESSERA_SET_CLOCK");
    if (!allowed || compare_strings(allowed, "1") != 0) return ERR_NOT_ALLOWED;
    host::Timespec now{(long)seconds, 0};
    return host_result(host::call(host::nr_clock_settime, host::clock_realtime, (long)&now));
}

int32_t kcall__kget_rtc_info_(kernel_rtc_info *info) {
    if (!info) return ERR_BAD_ADDRESS;
    info->time = (uint32_t)(wall_clock_microseconds() / 1000000);
    info->is_utc = 1;
    int32_t seconds_west, daylight;
    zone_offset(seconds_west, daylight);
    info->minutes_west = seconds_west / 60;
    info->daylight_type = daylight;
    return 0;
}

// A pause too long to add to the clock is a sleep for ever.
int32_t kcall_snooze(int64_t microseconds) { return sleep_until(deadline_after(microseconds)); }

// timebase 0: the system-time clock (microseconds since boot).
int32_t kcall_snooze_until(int64_t when, int32_t timebase) {
    if (timebase != 0) return ERR_BAD_VALUE;
    return sleep_until(when);
}

}  // extern "C"
