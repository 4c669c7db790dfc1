// One entry per call, stored in the stream's own entry buffer. The end of
// the directory is a null result with errno untouched.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <dirent.h>

extern "C" struct dirent *readdir(DIR *directory) {
    if (!directory) {
        posix_edge::fail_with(ERR_FILE_ERROR);
        return nullptr;
    }
    int32_t result = _kreaddir_(directory->fd, &directory->ent, sizeof directory->ent, 1);
    if (result == 1) return &directory->ent;
    if (result != 0) posix_edge::fail_with(result);
    return nullptr;
}
