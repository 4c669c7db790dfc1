#include <sys/time.h>
#include <sys/timeb.h>

extern "C" int ftime(struct timeb *buffer) {
    // Nothing to fill: still not an error, as ftime reports none.
    if (!buffer) return 0;
    struct timeval value;
    struct timezone zone;
    gettimeofday(&value, &zone);
    buffer->time = value.tv_sec;
    buffer->millitm = (unsigned short)(value.tv_usec / 1000);
    buffer->timezone = (short)zone.tz_minuteswest;
    buffer->dstflag = (short)zone.tz_dsttime;
    return 0;
}
