/*
 * Removes a directory through the kernel; status_result turns its status into the result.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int rmdir(const char *path) { return posix_edge::status_result(_krmdir_(-1, path)); }
