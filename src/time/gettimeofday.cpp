// The wall clock read once, split into seconds and microseconds, and the
// zone the kernel keeps (minutes west and the daylight-saving type).
#include "kernel/syscalls.h"
#include <sys/time.h>

extern "C" int gettimeofday(struct timeval *value, struct timezone *zone) {
    if (value) {
        time_usecs now = real_time_clock_usecs();
        value->tv_sec = (time_t)(now / 1000000);
        value->tv_usec = (suseconds_t)(now % 1000000);
    }
    if (zone) {
        // The kernel's answer is not checked: a failure leaves zeros.
        kernel_rtc_info info{};
        _kget_rtc_info_(&info);
        zone->tz_minuteswest = info.minutes_west;
        zone->tz_dsttime = info.daylight_type;
    }
    return 0;
}
