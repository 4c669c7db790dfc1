/*
 * Both functions store the code through errno_word; fail_with also returns -1 for its caller to
 * pass on.
 */
#include "support/posix_edge.h"
#include "runtime/errno_word.h"

namespace posix_edge {

int fail_with(int32_t code) {
    *errno_word() = code;
    return -1;
}

void store_code(int32_t code) { *errno_word() = code; }

}  // namespace posix_edge
