/*
 * Answers the real-time clock, also storing it through a non-null pointer.
 */
#include <native.h>
#include <time.h>

extern "C" time_t time(time_t *result) {
    time_t now = (time_t)real_time_clock();
    if (result) *result = now;
    return now;
}
