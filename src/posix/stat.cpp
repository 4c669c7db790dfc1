// Follows a link at the end of the path.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>

extern "C" int stat(const char *path, struct stat *status) {
    return posix_edge::status_result(_krstat_(-1, path, status, 1));
}
