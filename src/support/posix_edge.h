// The three rules by which a POSIX function turns a kernel result into its
// own result and errno. errno is written here and nowhere else.
#pragma once
#include <stdint.h>

namespace posix_edge {

// Status calls: 0 stays 0; anything else goes to errno and gives -1.
int status_result(int32_t result);
// Value calls: 0 or more is returned; a negative result goes to errno, -1.
int32_t value_result(int32_t result);
// Transfer calls: a positive count is returned; 0 with a zero status is the
// end of data; otherwise the status goes to errno and the result is -1.
int32_t transfer_result(int32_t count, int32_t status);
// A code the library detected itself: stored in errno, -1 returned.
int fail_with(int32_t code);
// A code the library detected itself, stored in errno by a function whose
// result is a value of its own (a saturated number, a range result).
void store_code(int32_t code);

}  // namespace posix_edge
