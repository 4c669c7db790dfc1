// sleep: snoozes; the seconds become microseconds in 64 bits.
#include <native.h>
#include <unistd.h>

extern "C" unsigned int sleep(unsigned int seconds) {
    return (unsigned int)snooze((time_usecs)seconds * 1000000);
}
