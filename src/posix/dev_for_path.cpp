// A native call: failures come back as the kernel's code, errno untouched.
#include "kernel/syscalls.h"
#include <fs_info.h>

extern "C" dev_t dev_for_path(const char *path) {
    struct stat status;
    int32_t result = _krstat_(-1, path, &status, 1);
    return result < 0 ? result : status.st_dev;
}
