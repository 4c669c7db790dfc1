// The target is text stored in the link, not a path resolved now: it has
// no base descriptor.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int symlink(const char *target, const char *path) {
    return posix_edge::status_result(_ksymlink_(target, -1, path));
}
