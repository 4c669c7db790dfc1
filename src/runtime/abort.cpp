// abort and raise.
#include "runtime/exit_handlers.h"
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <native.h>
#include <signal.h>
#include <stdlib.h>

extern "C" {

// The signal goes to the calling thread. Every refusal of the kernel is
// reported as "Invalid argument".
int raise(int signal) {
    if (send_signal(find_thread(nullptr), (uint32_t)signal) < 0) return posix_edge::fail_with(ERR_BAD_VALUE);
    return 0;
}

// Signals the calling thread with SIGABRT; if that returns (the signal is
// ignored or handled), the team ends with status 1 without the exit handlers.
void abort(void) {
    raise(SIGABRT);
    set_abort_flag();
    exit(1);
}

}  // extern "C"
