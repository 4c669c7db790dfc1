/*
 * chdir gives the kernel the path with descriptor -1.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int chdir(const char *path) { return posix_edge::status_result(_kchdir_(-1, path)); }
