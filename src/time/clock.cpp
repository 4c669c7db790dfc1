// Processor time of the calling thread only, in milliseconds.
#include "time/thread_times.h"
#include <time.h>

extern "C" clock_t clock(void) {
    thread_times::Times times = thread_times::of_calling_thread();
    return (clock_t)((times.user + times.kernel) / 1000);
}
