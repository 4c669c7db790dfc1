/*
 * Gives an existing file a second name through the kernel's link call.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int link(const char *existing, const char *path) {
    return posix_edge::status_result(_klink_(-1, existing, -1, path));
}
