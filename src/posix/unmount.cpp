/*
 * Unmounts what is mounted at the path, with no base descriptor (-1).
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fs_info.h>

extern "C" int unmount(const char *where) { return posix_edge::status_result(_kunmount_(-1, where)); }
