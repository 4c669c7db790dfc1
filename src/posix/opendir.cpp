// A directory stream is a 288-byte record of the caller's: the kernel's
// directory descriptor and the buffer for one entry.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdlib.h>

extern "C" DIR *opendir(const char *path) {
    auto *directory = (DIR *)malloc(sizeof(DIR));
    if (!directory) {
        posix_edge::fail_with(ERR_NO_MEMORY);
        return nullptr;
    }
    int32_t fd = _kopendir_(-1, path, 0);
    if (fd < 0) {
        free(directory);
        posix_edge::fail_with(fd);
        return nullptr;
    }
    directory->fd = fd;
    return directory;
}
