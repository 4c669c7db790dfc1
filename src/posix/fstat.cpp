/*
 * fstat reads status by descriptor, with a null path.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>

extern "C" int fstat(int fd, struct stat *status) {
    return posix_edge::status_result(_krstat_(fd, nullptr, status, 1));
}
