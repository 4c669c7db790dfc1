// The record is released whatever the kernel answers.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdlib.h>

extern "C" int closedir(DIR *directory) {
    if (!directory) return posix_edge::fail_with(ERR_FILE_ERROR);
    int32_t result = _kclosedir_(directory->fd);
    free(directory);
    return posix_edge::status_result(result);
}
