// kill: sends the signal to a thread or team. Any refusal of the kernel is
// "Invalid argument".
#include "support/posix_edge.h"
#include <signal.h>
#include <status.h>

extern "C" int kill(pid_t target, int number) {
    if (send_signal(target, (unsigned int)number) != 0) return posix_edge::fail_with(ERR_BAD_VALUE);
    return 0;
}
