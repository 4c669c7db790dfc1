// Describes a link at the end of the path itself.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>

extern "C" int lstat(const char *path, struct stat *status) {
    return posix_edge::status_result(_krstat_(-1, path, status, 0));
}
