// signal: installs a handler with an empty mask and no flags and returns
// the previous one. Any refusal of the kernel is "Invalid argument".
#include "support/posix_edge.h"
#include <signal.h>
#include <status.h>

extern "C" __signal_func_ptr signal(int number, __signal_func_ptr handler) {
    struct sigaction action = {handler, 0, 0, nullptr}, previous = {};
    if (sigaction(number, &action, &previous) != 0) {
        posix_edge::fail_with(ERR_BAD_VALUE);
        return SIG_ERR;
    }
    return previous.sa_handler;
}
