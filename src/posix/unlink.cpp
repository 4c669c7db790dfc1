/*
 * Unlinks the path through the kernel, with no base descriptor (-1).
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int unlink(const char *path) { return posix_edge::status_result(_kunlink_(-1, path)); }
