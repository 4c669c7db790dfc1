/*
 * Fills info for a device, with descriptor -1 and no path.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fs_info.h>

extern "C" int fs_stat_dev(dev_t device, fs_info *info) {
    return posix_edge::status_result(_kstatfs_(device, nullptr, -1, nullptr, info));
}
