// Volumes of the gate: the boot folder's volume (file system "vkfs") first,
// then every host volume that the team can see, one per host device, in the
// order of the host's mount table. Mounting is not something a hosted
// system can do: the calls check their arguments and refuse.
#include "core/errors.h"
#include "core/linux.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include "files/volumes.h"
#include "core/support.h"
#include <status.h>

namespace {

// One line of the host's mount table.
struct MountLine {
    uint32_t major;
    uint32_t minor;
    char mount_point[kernel::host_path_capacity];
    char type[32];
    char source[128];
};

constexpr size_t mount_text_capacity = 64 * 1024;
constexpr int distinct_capacity = 512;

KERNEL_MUTEX(mounts_lock);
char mount_text[mount_text_capacity];
size_t mount_text_length;

// Reads the host's mount table afresh; volumes come and go.
void read_mount_table() {
    mount_text_length = 0;
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)"/proc/self/mountinfo",
                         host::o_rdonly | host::o_cloexec);
    if (host::failed(fd)) return;
    for (;;) {
        long count = host::call(host::nr_read, fd, (long)(mount_text + mount_text_length),
                                (long)(mount_text_capacity - 1 - mount_text_length));
        if (host::failed(count) || count == 0) break;
        mount_text_length += (size_t)count;
        if (mount_text_length == mount_text_capacity - 1) break;
    }
    mount_text[mount_text_length] = 0;
    host::close((int)fd);
}

// Copies one space-separated field, decoding the table's octal escapes
// (a space is written \040); returns the position after it.
const char *take_field(const char *cursor, char *out, size_t capacity) {
    size_t length = 0;
    while (*cursor == ' ') cursor++;
    while (*cursor && *cursor != ' ' && *cursor != '\n') {
        char c = *cursor++;
        bool octal = c == '\\' && cursor[0] >= '0' && cursor[0] <= '3' && cursor[1] >= '0' &&
                     cursor[1] <= '7' && cursor[2] >= '0' && cursor[2] <= '7';
        if (octal) {
            c = (char)((cursor[0] - '0') * 64 + (cursor[1] - '0') * 8 + (cursor[2] - '0'));
            cursor += 3;
        }
        if (out && length + 1 < capacity) out[length++] = c;
    }
    if (out && capacity) out[length] = 0;
    return cursor;
}

uint32_t parse_number(const char *&text) {
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + (uint32_t)(*text++ - '0');
    return value;
}

// Parses the line at `cursor` and moves `cursor` to the next line; false at
// the end of the table.
bool next_line(const char *&cursor, MountLine &line) {
    while (*cursor) {
        const char *start = cursor;
        while (*cursor && *cursor != '\n') cursor++;
        if (*cursor) cursor++;
        // id, parent, major:minor, root, mount point, options, optional
        // fields up to "-", type, source.
        char field[64];
        const char *at = take_field(start, nullptr, 0);
        at = take_field(at, nullptr, 0);
        at = take_field(at, field, sizeof field);
        const char *number = field;
        line.major = parse_number(number);
        if (*number != ':') continue;
        number++;
        line.minor = parse_number(number);
        at = take_field(at, nullptr, 0);
        at = take_field(at, line.mount_point, sizeof line.mount_point);
        do {
            at = take_field(at, field, sizeof field);
        } while (field[0] && kernel::compare_strings(field, "-") != 0);
        if (!field[0]) continue;
        at = take_field(at, line.type, sizeof line.type);
        take_field(at, line.source, sizeof line.source);
        if (line.mount_point[0] == '/') return true;
    }
    return false;
}

// The index-th host volume, counting each host device once.
bool nth_host_volume(int32_t index, MountLine &line) {
    int32_t seen[distinct_capacity];
    int seen_count = 0;
    const char *cursor = mount_text;
    while (next_line(cursor, line)) {
        int32_t device = kernel::device_number(line.major, line.minor);
        bool repeated = false;
        for (int i = 0; i < seen_count; i++) repeated = repeated || seen[i] == device;
        if (repeated) continue;
        if (seen_count < distinct_capacity) seen[seen_count++] = device;
        if (index-- == 0) return true;
    }
    return false;
}

bool host_volume_of(int32_t device, MountLine &line) {
    const char *cursor = mount_text;
    while (next_line(cursor, line))
        if (kernel::device_number(line.major, line.minor) == device) return true;
    return false;
}

int32_t fill_boot_volume(kernel_fs_info &info) {
    const kernel::BootFolder &boot = kernel::boot_folder();
    host::Statfs64 status{};
    long result = host::call(host::nr_statfs64, (long)boot.canonical, (long)sizeof status, (long)&status);
    if (host::failed(result)) return kernel::status_from_host(result);
    kernel::VolumeFacts facts{kernel::boot_device, boot.root.inode,
                              VOLUME_PERSISTENT | VOLUME_HAS_ATTRIBUTES | VOLUME_HAS_QUERIES,
                              boot.canonical, "boot", "vkfs"};
    kernel::convert_volume(status, facts, info);
    return 0;
}

int32_t fill_host_volume(const MountLine &line, kernel_fs_info &info) {
    host::Statfs64 status{};
    // A volume the team may not look into is still listed, with no counts.
    host::call(host::nr_statfs64, (long)line.mount_point, (long)sizeof status, (long)&status);
    host::Statx root{};
    host::statx(host::at_fdcwd, line.mount_point, 0, &root);
    // Volumes made from a device keep their contents; the host's memory and
    // kernel volumes (device major 0) do not.
    uint32_t flags = line.major != 0 ? VOLUME_PERSISTENT : 0;
    // The name is the mount point below the root, so "/" + name leads there.
    kernel::VolumeFacts facts{kernel::device_number(line.major, line.minor), root.inode, flags,
                              line.source, line.mount_point + 1, line.type};
    kernel::convert_volume(status, facts, info);
    return 0;
}

int32_t fill_volume_of_device(int32_t device, kernel_fs_info &info) {
    const kernel::BootFolder &boot = kernel::boot_folder();
    if (device == kernel::boot_device && boot.present) return fill_boot_volume(info);
    MountLine line;
    if (!host_volume_of(device, line)) return ERR_POSIX_NODEV;
    return fill_host_volume(line, info);
}

int32_t fill_next_volume(int32_t *cookie, kernel_fs_info &info) {
    if (*cookie < 0) return ERR_BAD_VALUE;
    int32_t index = *cookie;
    int32_t status;
    if (kernel::boot_folder().present && index-- == 0) {
        status = fill_boot_volume(info);
    } else {
        MountLine line;
        if (!nth_host_volume(index, line)) return ERR_BAD_VALUE;  // no more volumes
        status = fill_host_volume(line, info);
    }
    if (status == 0) (*cookie)++;
    return status;
}

int32_t device_of_path(int32_t base, const char *path, int32_t &device) {
    long fd;
    if (path) {
        kernel::HostPath place;
        int32_t status = kernel::resolve_path(base, path, place);
        if (status < 0) return status;
        fd = host::call(host::nr_openat, place.directory, (long)place.path, host::o_path | host::o_cloexec);
        if (host::failed(fd)) return kernel::status_from_host(fd);
    } else {
        fd = base;
    }
    host::Statx status{};
    long result = host::statx(fd, "", host::at_empty_path, &status);
    if (!host::failed(result)) device = kernel::device_of_node((int)fd, status);
    if (path) host::close((int)fd);
    return host::failed(result) ? kernel::status_from_host(result) : 0;
}

// The mount point must exist (and be a directory) before the refusal.
int32_t check_mount_point(int32_t base, const char *path) {
    kernel::HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    host::Statx node{};
    long result = host::statx(place.directory, place.path, 0, &node);
    if (host::failed(result)) return kernel::status_from_host(result);
    return (node.mode & S_IFMT) == S_IFDIR ? 0 : ERR_NOT_A_DIRECTORY;
}

}  // namespace

extern "C" {

// Describes a volume: the device `device` (when 0 or more), else the next
// volume after *cookie (when cookie is not null; the cookie advances), else
// the volume of the path (base -1 or a directory descriptor) or, with a null
// path, of the descriptor `base`. 0 or a status code.
int32_t kcall__kstatfs_(int32_t device, int32_t *cookie, int32_t base, const char *path,
                        kernel_fs_info *info) {
    if (!info) return ERR_BAD_ADDRESS;
    kernel::MutexHolder holder(mounts_lock);
    read_mount_table();
    if (device >= 0) return fill_volume_of_device(device, *info);
    if (cookie) return fill_next_volume(cookie, *info);
    if (!path && base < 0) return ERR_BAD_VALUE;
    int32_t status = device_of_path(base, path, device);
    return status < 0 ? status : fill_volume_of_device(device, *info);
}

// _kmount_(file system, base, mount point, device, flags, parameters,
// parameters' length).
int32_t kcall__kmount_(const char *file_system, int32_t base, const char *where, const char *device,
                       uint32_t flags, const void *parameters, uint32_t length) {
    if (!file_system) return ERR_BAD_ADDRESS;
    int32_t status = check_mount_point(base, where);
    return status < 0 ? status : ERR_UNSUPPORTED;
}

int32_t kcall__kunmount_(int32_t base, const char *path) {
    int32_t status = check_mount_point(base, path);
    return status < 0 ? status : ERR_UNSUPPORTED;
}

}  // extern "C"

namespace kernel {

int32_t volume_root(int32_t device, char *host_path) {
    const BootFolder &boot = boot_folder();
    if (device == boot_device && boot.present) {
        copy_string(host_path, boot.canonical, host_path_capacity);
        return 0;
    }
    MutexHolder holder(mounts_lock);
    read_mount_table();
    MountLine line;
    if (!host_volume_of(device, line)) return ERR_POSIX_NODEV;
    copy_string(host_path, line.mount_point, host_path_capacity);
    return 0;
}

}  // namespace kernel
