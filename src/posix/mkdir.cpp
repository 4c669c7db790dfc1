// The new directory's mode loses the bits of the file-creation mask.
#include "kernel/syscalls.h"
#include "posix/creation_mask.h"
#include "support/posix_edge.h"
#include <sys/stat.h>

extern "C" int mkdir(const char *path, mode_t mode) {
    return posix_edge::status_result(_kmkdir_(-1, path, creation_mask::apply(mode)));
}
