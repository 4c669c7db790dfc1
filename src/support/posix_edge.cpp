#include "support/posix_edge.h"
#include <errno.h>

namespace posix_edge {

int fail_with(int32_t code) {
    errno = code;
    return -1;
}

void store_code(int32_t code) { errno = code; }

int status_result(int32_t result) { return result == 0 ? 0 : fail_with(result); }

int32_t value_result(int32_t result) { return result >= 0 ? result : fail_with(result); }

// A negative count with no status is a failure all the same; its code is
// the count itself, so errno never reads 0 after a failed transfer.
int32_t transfer_result(int32_t count, int32_t status) {
    if (count > 0) return count;
    if (count == 0 && status == 0) return 0;
    return fail_with(status != 0 ? status : count);
}

}  // namespace posix_edge
