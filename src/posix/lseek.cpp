#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

// The kernel answers in EDX:EAX: a position, or a status code widened to
// 64 bits. A failure keeps the code's low word for errno and gives a
// 64-bit -1.
extern "C" off_t lseek(int fd, off_t position, int whence) {
    int64_t result = _klseek_(fd, position, whence);
    if (result < 0) return posix_edge::fail_with((int32_t)result);
    return result;
}
