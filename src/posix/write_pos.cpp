#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

// The 64-bit position reaches the kernel as two words, low word first.
extern "C" ssize_t write_pos(int fd, off_t position, const void *buffer, size_t count) {
    int32_t status = 0;
    int32_t written = _kwrite_pos_(fd, position, buffer, count, &status);
    return posix_edge::transfer_result(written, status);
}
