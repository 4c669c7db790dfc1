// Only the super-user sets the clock; the kernel's answer to the setting
// itself is not reported.
#include "support/posix_edge.h"
#include <native.h>
#include <time.h>
#include <unistd.h>

extern "C" int stime(const time_t *seconds) {
    if (geteuid() != 0) return posix_edge::fail_with(ERR_NOT_ALLOWED);
    if (!seconds) return posix_edge::fail_with(ERR_BAD_ADDRESS);
    set_real_time_clock((uint32_t)*seconds);
    return 0;
}
