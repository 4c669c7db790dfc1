// The mount point is a path resolved against the current directory; the
// other arguments reach the kernel untouched.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fs_info.h>

extern "C" int mount(const char *file_system, const char *where, const char *device, uint32_t flags,
                     void *parameters, size_t length) {
    return posix_edge::status_result(_kmount_(file_system, -1, where, device, flags, parameters, length));
}
