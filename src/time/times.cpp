// The calling thread's times in milliseconds; a thread has no children, so
// their times are 0. The result is the time since the system started.
#include "time/thread_times.h"
#include <sys/times.h>

extern "C" clock_t times(struct tms *buffer) {
    if (buffer) {
        thread_times::Times times = thread_times::of_calling_thread();
        buffer->tms_utime = (clock_t)(times.user / 1000);
        buffer->tms_stime = (clock_t)(times.kernel / 1000);
        buffer->tms_cutime = 0;
        buffer->tms_cstime = 0;
    }
    return (clock_t)(system_time() / 1000);
}
