// The path calls of the gate: status, changing status, and creating,
// linking, renaming and removing nodes. Every path goes through the mount
// table (paths.cpp); a base descriptor of -1 means the current directory.
#include "core/errors.h"
#include "core/linux.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include "files/node_volumes.h"
#include "core/support.h"
#include <status.h>

namespace {

using kernel::HostPath;

int32_t call_result(long result) { return kernel::host_result(result); }

constexpr uint32_t settable_fields = WSTAT_MODE | WSTAT_UID | WSTAT_GID | WSTAT_SIZE |
                                     WSTAT_ATIME | WSTAT_MTIME;

// The node a status change applies to: an open descriptor, or a path.
struct Node {
    int fd;              // when `by_descriptor`
    bool by_descriptor;
    bool follow;         // follow a link at the end of the path
    HostPath place;
};

int32_t find_node(int32_t base, const char *path, int32_t follow, Node &node) {
    node.follow = follow != 0;
    node.by_descriptor = path == nullptr;
    node.fd = base;
    if (node.by_descriptor) return base < 0 ? ERR_FILE_ERROR : 0;
    return kernel::resolve_path(base, path, node.place);
}

// Hosts cannot change the mode or size of a link itself.
int32_t refuse_link_itself(const Node &node) {
    if (node.by_descriptor || node.follow) return 0;
    host::Statx status{};
    long result = host::statx(node.place.directory, node.place.path, host::at_symlink_nofollow, &status);
    if (host::failed(result)) return kernel::status_from_host(result);
    return (status.mode & S_IFMT) == S_IFLNK ? ERR_UNSUPPORTED : 0;
}

int32_t change_mode(const Node &node, mode_t mode) {
    int32_t status = refuse_link_itself(node);
    if (status < 0) return status;
    mode &= 07777;
    if (node.by_descriptor) return call_result(host::call(host::nr_fchmod, node.fd, (long)mode));
    return call_result(host::call(host::nr_fchmodat, node.place.directory, (long)node.place.path, (long)mode));
}

int32_t change_owner(const Node &node, uint32_t mask, const kernel_stat &record) {
    long user = (mask & WSTAT_UID) ? (long)record.st_uid : -1;
    long group = (mask & WSTAT_GID) ? (long)record.st_gid : -1;
    if (node.by_descriptor) return call_result(host::call(host::nr_fchown32, node.fd, user, group));
    long flags = node.follow ? 0L : (long)host::at_symlink_nofollow;
    return call_result(host::call(host::nr_fchownat, node.place.directory, (long)node.place.path,
                                  user, group, flags));
}

int32_t change_size(const Node &node, off_t size) {
    int32_t status = refuse_link_itself(node);
    if (status < 0) return status;
    long low = (long)(uint32_t)size, high = (long)(size >> 32);
    if (node.by_descriptor) return call_result(host::call(host::nr_ftruncate64, node.fd, low, high));
    if (node.place.directory == host::at_fdcwd)
        return call_result(host::call(host::nr_truncate64, (long)node.place.path, low, high));
    long fd = host::call(host::nr_openat, node.place.directory, (long)node.place.path,
                         host::o_wronly | host::o_nonblock | host::o_cloexec | host::o_largefile);
    if (host::failed(fd)) return kernel::status_from_host(fd);
    status = call_result(host::call(host::nr_ftruncate64, fd, low, high));
    host::close((int)fd);
    return status;
}

// The status of what the link at `place` leads to.
int32_t status_through_link(const HostPath &place, kernel_stat &record) {
    long fd = host::call(host::nr_openat, place.directory, (long)place.path, host::o_path | host::o_cloexec);
    if (host::failed(fd)) return kernel::status_from_host(fd);
    int32_t status = kernel::status_of_descriptor((int)fd, record);
    host::close((int)fd);
    return status;
}

// A call that changed names: what was learnt about them is forgotten.
int32_t after_name_change(int32_t status) {
    kernel::names_changed();
    return status;
}

int32_t change_times(const Node &node, uint32_t mask, const kernel_stat &record) {
    host::Timespec times[2] = {
        {(long)record.st_atime, (mask & WSTAT_ATIME) ? 0 : host::utime_omit},
        {(long)record.st_mtime, (mask & WSTAT_MTIME) ? 0 : host::utime_omit},
    };
    if (node.by_descriptor)
        return call_result(host::call(host::nr_utimensat, node.fd, 0, (long)times, 0));
    long flags = node.follow ? 0L : (long)host::at_symlink_nofollow;
    return call_result(host::call(host::nr_utimensat, node.place.directory, (long)node.place.path,
                                  (long)times, flags));
}

}  // namespace

extern "C" {

// Reads the status of a path (base -1 or a directory descriptor) or, with a
// null path, of the node the descriptor `base` is open on. follow 0: a link
// at the end of the path is described itself.
int32_t kcall__krstat_(int32_t base, const char *path, kernel_stat *record, int32_t follow) {
    if (!record) return ERR_BAD_ADDRESS;
    if (!path) return kernel::status_of_descriptor(base, *record);
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    // The node itself first: most are no link, and then this one host call
    // is all that is asked of the host.
    host::Statx node;  // filled by the host
    long result = host::statx(place.directory, place.path, host::at_symlink_nofollow, &node);
    if (host::failed(result)) return kernel::status_from_host(result);
    if (follow && (node.mode & S_IFMT) == S_IFLNK) return status_through_link(place, *record);
    int32_t device = kernel::device_of_place(place, node);
    if (device < 0) return device;
    kernel::convert_status(node, device, *record);
    return 0;
}

// Applies the fields of `record` that `mask` names, in the order mode,
// owner, size, times; the first failure ends the call.
int32_t kcall__kwstat_(int32_t base, const char *path, const kernel_stat *record, uint32_t mask,
                       int32_t follow) {
    if (!record) return ERR_BAD_ADDRESS;
    if (mask & ~settable_fields) return ERR_BAD_VALUE;
    Node node;
    int32_t status = find_node(base, path, follow, node);
    if (status == 0 && (mask & WSTAT_MODE)) status = change_mode(node, record->st_mode);
    if (status == 0 && (mask & (WSTAT_UID | WSTAT_GID))) status = change_owner(node, mask, *record);
    if (status == 0 && (mask & WSTAT_SIZE)) status = change_size(node, record->st_size);
    if (status == 0 && (mask & (WSTAT_ATIME | WSTAT_MTIME))) status = change_times(node, mask, *record);
    return status;
}

int32_t kcall__kmkdir_(int32_t base, const char *path, uint32_t mode) {
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_mkdirat, place.directory, (long)place.path, (long)(mode & 07777))));
}

int32_t kcall__krmdir_(int32_t base, const char *path) {
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_unlinkat, place.directory, (long)place.path, host::at_removedir)));
}

int32_t kcall__kunlink_(int32_t base, const char *path) {
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_unlinkat, place.directory, (long)place.path, 0)));
}

// The target is text, not resolved now; an absolute target under /boot is
// stored as the host's path so that the host can follow the link.
int32_t kcall__ksymlink_(const char *target, int32_t base, const char *path) {
    if (!target) return ERR_BAD_ADDRESS;
    char text[kernel::host_path_capacity];
    int32_t status = kernel::link_text_to_host(target, text);
    if (status < 0) return status;
    HostPath place;
    status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_symlinkat, (long)text, place.directory, (long)place.path)));
}

// Copies at most `size` bytes of the link's text (no terminator) and returns
// how many; a null path reads the link the descriptor `base` is open on.
int32_t kcall__kreadlink_(int32_t base, const char *path, char *buffer, uint32_t size) {
    if (!buffer) return ERR_BAD_ADDRESS;
    if (size == 0) return ERR_BAD_VALUE;
    HostPath place;
    if (path) {
        int32_t status = kernel::resolve_path(base, path, place);
        if (status < 0) return status;
    } else {
        place.directory = base;
        place.path[0] = 0;
    }
    char text[kernel::host_path_capacity];
    long length = host::call(host::nr_readlinkat, place.directory, (long)place.path, (long)text,
                             (long)sizeof text - 1);
    if (host::failed(length)) return kernel::status_from_host(length);
    text[length] = 0;
    size_t system_length = kernel::link_text_to_system(text, (size_t)length);
    size_t copied = system_length < size ? system_length : size;
    memcpy(buffer, text, copied);
    return (int32_t)copied;
}

int32_t kcall__klink_(int32_t base, const char *existing, int32_t new_base, const char *path) {
    HostPath from, to;
    int32_t status = kernel::resolve_path(base, existing, from);
    if (status == 0) status = kernel::resolve_path(new_base, path, to);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_linkat, from.directory, (long)from.path,
                                                    to.directory, (long)to.path, 0)));
}

int32_t kcall__krename_(int32_t base, const char *existing, int32_t new_base, const char *path) {
    HostPath from, to;
    int32_t status = kernel::resolve_path(base, existing, from);
    if (status == 0) status = kernel::resolve_path(new_base, path, to);
    if (status < 0) return status;
    return after_name_change(call_result(host::call(host::nr_renameat, from.directory, (long)from.path,
                                                    to.directory, (long)to.path)));
}

// A null path makes the directory the descriptor `base` is open on current.
int32_t kcall__kchdir_(int32_t base, const char *path) {
    kernel::names_changed();
    if (!path) return call_result(host::call(host::nr_fchdir, base));
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    if (place.directory == host::at_fdcwd) return call_result(host::call(host::nr_chdir, (long)place.path));
    long fd = host::call(host::nr_openat, place.directory, (long)place.path,
                         host::o_path | host::o_directory | host::o_cloexec);
    if (host::failed(fd)) return kernel::status_from_host(fd);
    status = call_result(host::call(host::nr_fchdir, fd));
    host::close((int)fd);
    return status;
}

// mode: 0 exists, or any of 4 read, 2 write, 1 execute.
int32_t kcall__kaccess_(int32_t base, const char *path, int32_t mode) {
    if (mode & ~7) return ERR_BAD_VALUE;
    HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    return call_result(host::call(host::nr_faccessat, place.directory, (long)place.path, mode));
}

}  // extern "C"
