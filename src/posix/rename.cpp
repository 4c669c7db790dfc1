/*
 * Moves a file to a new path through the kernel's rename call.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"

extern "C" int rename(const char *existing, const char *path) {
    return posix_edge::status_result(_krename_(-1, existing, -1, path));
}
