// Creating, removing and describing a volume's indices (Status rule).
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fs_index.h>

extern "C" {

// Each call names the volume by device and the index by name, and passes the kernel's answer to
// status_result.
int fs_create_index(dev_t device, const char *name, uint32_t type, uint32_t flags) {
    return posix_edge::status_result(_kcreate_index_(device, name, type, flags));
}

int fs_remove_index(dev_t device, const char *name) {
    return posix_edge::status_result(_kremove_index_(device, name));
}

// The kernel fills info for the named index.
int fs_stat_index(dev_t device, const char *name, struct index_info *info) {
    return posix_edge::status_result(_kstat_index_(device, name, info));
}

}  // extern "C"
