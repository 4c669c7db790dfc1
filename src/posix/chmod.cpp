// Status changes pass a record with only the masked fields filled.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>

extern "C" int chmod(const char *path, mode_t mode) {
    struct stat record;
    record.st_mode = mode;
    return posix_edge::status_result(_kwstat_(-1, path, &record, WSTAT_MODE, 1));
}
