/*
 * Writes through the kernel, which reports a status beside the count; transfer_result combines
 * both.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" ssize_t write(int fd, const void *buffer, size_t count) {
    int32_t status = 0;
    int32_t written = _kwrite_(fd, buffer, count, &status);
    return posix_edge::transfer_result(written, status);
}
