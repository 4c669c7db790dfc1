// The host's records in the system's layouts. Each conversion is the one
// place where a host field becomes a system field.
#include "files/stat_records.h"
#include "core/errors.h"
#include "files/paths.h"
#include "core/support.h"

namespace kernel {

int32_t device_of_node(int fd, const host::Statx &status) {
    const BootFolder &boot = boot_folder();
    bool same_host_volume = status.dev_major == boot.root.major && status.dev_minor == boot.root.minor;
    if (boot.present && same_host_volume && inside_boot_folder(fd)) return boot_device;
    return device_number(status.dev_major, status.dev_minor);
}

int32_t status_of_descriptor(int fd, kernel_stat &out) {
    host::Statx status{};
    long result = host::statx(fd, "", host::at_empty_path, &status);
    if (host::failed(result)) return status_from_host(result);
    convert_status(status, device_of_node(fd, status), out);
    return 0;
}

// Every field is written (the record has no padding), straight into the
// caller's record.
static_assert(sizeof(kernel_stat) == offsetof(kernel_stat, st_crtime) + sizeof(time_t));
void convert_status(const host::Statx &from, int32_t device, kernel_stat &to) {
    to.st_dev = device;
    to.st_ino = (ino_t)from.inode;
    to.st_mode = from.mode;  // type and permission bits have the same values
    to.st_nlink = from.links;
    to.st_uid = from.uid;
    to.st_gid = from.gid;
    to.st_size = (off_t)from.size;
    to.st_rdev = device_number(from.rdev_major, from.rdev_minor);
    to.st_blksize = (int32_t)from.block_size;
    to.st_atime = (time_t)from.access_time.seconds;
    to.st_mtime = (time_t)from.modification_time.seconds;
    to.st_ctime = (time_t)from.change_time.seconds;
    // Where the host keeps no creation time, the last status change is the
    // closest it knows.
    bool has_birth = from.mask & host::statx_birth_time;
    to.st_crtime = (time_t)(has_birth ? from.birth_time.seconds : from.change_time.seconds);
}

void convert_volume(const host::Statfs64 &from, const VolumeFacts &facts, kernel_fs_info &to) {
    memset(&to, 0, sizeof to);
    to.dev = facts.device;
    to.root = (ino_t)facts.root_inode;
    to.flags = facts.flags | ((from.flags & host::st_rdonly) ? VOLUME_READ_ONLY : 0);
    // The host counts blocks in fragment-size units and prefers transfers
    // of its block size.
    to.block_size = from.fragment_size ? from.fragment_size : from.block_size;
    to.io_size = from.block_size;
    to.total_blocks = (off_t)from.blocks;
    to.free_blocks = (off_t)from.free_blocks;
    to.total_nodes = (off_t)from.files;
    to.free_nodes = (off_t)from.free_files;
    copy_string(to.device_name, facts.device_name, sizeof to.device_name);
    copy_string(to.volume_name, facts.volume_name, sizeof to.volume_name);
    copy_string(to.fsh_name, facts.type_name, sizeof to.fsh_name);
}

}  // namespace kernel
