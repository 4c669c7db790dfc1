/*
 * Reads through the kernel, which returns the bytes received and a separate status;
 * transfer_result combines the two into the result.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" ssize_t read(int fd, void *buffer, size_t count) {
    int32_t status = 0;
    int32_t received = _kread_(fd, buffer, count, &status);
    return posix_edge::transfer_result(received, status);
}
