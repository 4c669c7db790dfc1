/*
 * access gives the kernel the path with descriptor -1, and the mode unchanged.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int access(const char *path, int mode) {
    return posix_edge::status_result(_kaccess_(-1, path, mode));
}
