// A native call: the kernel advances the cookie; at the end, or on failure,
// the kernel's code comes back and errno is untouched.
#include "kernel/syscalls.h"
#include <fs_info.h>

extern "C" dev_t next_dev(int32_t *cookie) {
    fs_info info;
    int32_t result = _kstatfs_(-1, cookie, -1, nullptr, &info);
    return result < 0 ? result : info.dev;
}
