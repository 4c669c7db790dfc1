// waitpid and wait: the kernel's report of a child team, as a status word.
#include "support/posix_edge.h"
#include <status.h>
#include <sys/wait.h>

extern "C" int32_t _kwait_for_team_(int32_t team, uint32_t flags, int32_t *reported, int32_t *reason,
                                    int32_t *value);

namespace {

enum KernelWaitFlags : uint32_t { kernel_no_hang = 1, kernel_report_stopped = 2 };

uint32_t kernel_flags(int options) {
    uint32_t flags = 0;
    if (options & WNOHANG) flags |= kernel_no_hang;
    if (options & WUNTRACED) flags |= kernel_report_stopped;
    return flags;
}

// Reasons: 1 exited, 2 and 3 ended by a signal, 4 stopped, 5 killed.
int status_word(int32_t reason, int32_t value) {
    int low = value & 0xff;
    switch (reason) {
    case 2:
    case 3: return low << 8;
    case 4: return low << 16;
    case 5: return 0x900;
    default: return low;
    }
}

}  // namespace

extern "C" {

pid_t waitpid(pid_t pid, int *status, int options) {
    int32_t team = 0, reason = 0, value = 0;
    int32_t result = _kwait_for_team_(pid, kernel_flags(options), &team, &reason, &value);
    if (result < 0) {
        posix_edge::store_code(result);
        return (options & WNOHANG) && result == ERR_WOULD_BLOCK ? 0 : -1;
    }
    if (status) *status = status_word(reason, value);
    return team;
}

pid_t wait(int *status) { return waitpid(-1, status, 0); }

}  // extern "C"
