// The three rules by which a POSIX function turns a kernel result into its
// own result and errno. errno is written here and nowhere else.
//
// The rules are inline, so that a call that succeeds costs its wrapper one
// test; only a failure calls out, to store errno.
#pragma once
#include <stdint.h>

#define POSIX_EDGE_HIDDEN __attribute__((visibility("hidden")))

namespace posix_edge {

// A code the library detected itself: stored in errno, -1 returned.
POSIX_EDGE_HIDDEN int fail_with(int32_t code);
// A code the library detected itself, stored in errno by a function whose
// result is a value of its own (a saturated number, a range result).
POSIX_EDGE_HIDDEN void store_code(int32_t code);

// Status calls: 0 stays 0; anything else goes to errno and gives -1.
inline int status_result(int32_t result) { return result == 0 ? 0 : fail_with(result); }

// Value calls: 0 or more is returned; a negative result goes to errno, -1.
inline int32_t value_result(int32_t result) { return result >= 0 ? result : fail_with(result); }

// Transfer calls: a positive count is returned; 0 with a zero status is the
// end of data; otherwise the status goes to errno and the result is -1. A
// negative count with no status is a failure all the same; its code is the
// count itself, so errno never reads 0 after a failed transfer.
inline int32_t transfer_result(int32_t count, int32_t status) {
    if (count > 0) return count;
    if (count == 0 && status == 0) return 0;
    return fail_with(status != 0 ? status : count);
}

}  // namespace posix_edge
