// The single-shot attribute calls: the kernel's answers under the Value and
// Status rules.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fs_attr.h>

extern "C" {

// Reads at most count bytes of the attribute from position; the kernel's answer goes through
// value_result.
ssize_t fs_read_attr(int fd, const char *attribute, uint32_t type, off_t position, void *buffer,
                     size_t count) {
    return posix_edge::value_result(_kread_attr_(fd, attribute, type, position, buffer, count));
}

// Writes count bytes at position, typed by type, answered the same way.
ssize_t fs_write_attr(int fd, const char *attribute, uint32_t type, off_t position,
                      const void *buffer, size_t count) {
    return posix_edge::value_result(_kwrite_attr_(fd, attribute, type, position, buffer, count));
}

// Removal also goes through value_result, unlike fs_stat_attr below, which uses status_result.
int fs_remove_attr(int fd, const char *attribute) {
    return posix_edge::value_result(_kremove_attr_(fd, attribute));
}

// The kernel fills info; only a status comes back.
int fs_stat_attr(int fd, const char *attribute, struct attr_info *info) {
    return posix_edge::status_result(_kstat_attr_(fd, attribute, info));
}

}  // extern "C"
