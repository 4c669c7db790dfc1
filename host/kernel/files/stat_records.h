// The host's status, directory-entry and volume records to the system's,
// and the system's device identifiers of host nodes.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "records.h"
#include "files/linux_files.h"
#include "core/support.h"

namespace kernel {

// The boot folder's volume. Host volumes are identified by their host device
// numbers packed into 31 bits, which never reach this value in practice (it
// would be minor number 0x7F000 of the unnamed devices).
constexpr int32_t boot_device = 0x7F000000;

// A host device number as the system's device identifier.
inline int32_t device_number(uint32_t major, uint32_t minor) {
    uint32_t packed = (minor & 0xFFu) | ((major & 0xFFFu) << 8) | ((minor & ~0xFFu) << 12);
    return (int32_t)(packed & 0x7FFFFFFFu);
}
// The system's device of the node that `fd` is open on, whose host status
// is `status`: the boot folder's volume for nodes inside it.
int32_t device_of_node(int fd, const host::Statx &status);

// Reads the status of the node `fd` is open on into the system's record.
int32_t status_of_descriptor(int fd, kernel_stat &out);

// What an entry is, beyond the host's entry: the volume and node number the
// system reports (they differ from the host's at mount points).
struct EntryFacts {
    int32_t device;
    uint64_t inode;
    int32_t directory_device;
    uint64_t directory_inode;
};

// The size of the system's record for a name of `name_length` characters.
inline size_t entry_record_length(size_t name_length) {
    size_t length = offsetof(kernel_dirent, d_name) + name_length + 1;
    return (length + 3) & ~(size_t)3;
}

// The conversions: one per record.
void convert_status(const host::Statx &from, int32_t device, kernel_stat &to);
// Writes an entry of the kernel's own listings (at most 257 bytes of name):
// entry_record_length(strlen(name)) bytes at `to`. Inline, for it runs once
// for every entry a directory hands out.
inline void write_entry(const char *name, const EntryFacts &facts, uint8_t *to) {
    // Field by field: only the record's own bytes belong to this entry.
    auto *record = (kernel_dirent *)to;
    record->d_dev = facts.device;
    record->d_pdev = facts.directory_device;
    record->d_ino = (ino_t)facts.inode;
    record->d_pino = (ino_t)facts.directory_inode;
    char *out = record->d_name;
    size_t name_length = 0;
    while ((out[name_length] = name[name_length]) != 0) name_length++;
    size_t length = entry_record_length(name_length);
    record->d_reclen = (unsigned short)length;
    for (size_t at = offsetof(kernel_dirent, d_name) + name_length + 1; at < length; at++) to[at] = 0;
}
// The length of a host entry's name. The host's record holds the name, its
// NUL and at most seven bytes of padding after a 19-byte head, so the search
// starts at most eight bytes before the end.
inline size_t host_name_length(const host::Dirent64 &entry) {
    size_t at = entry.record_length > 27 ? entry.record_length - 27u : 0;
    while (entry.name[at]) at++;
    return at;
}
// The same as write_entry for a host entry whose name is `name_length`
// characters long (at most 255, the host's limit).
inline void convert_entry(const host::Dirent64 &from, size_t name_length, const EntryFacts &facts,
                          uint8_t *to) {
    auto *record = (kernel_dirent *)to;
    size_t length = entry_record_length(name_length);
    // The padding lies in the record's last word, which short names share
    // with d_reclen: cleared first, then the fields and the name land over
    // the parts of it they need.
    __builtin_memset(to + length - 4, 0, 4);
    record->d_dev = facts.device;
    record->d_pdev = facts.directory_device;
    record->d_ino = (ino_t)facts.inode;
    record->d_pino = (ino_t)facts.directory_inode;
    record->d_reclen = (unsigned short)length;
    memcpy(record->d_name, from.name, name_length + 1);
}
// The same, measuring the name while copying it a word at a time, for
// callers that know that a word past the host's name may be read and that
// the record fits with a word to spare (the last one may be written past
// the record's end). Returns the record's length.
inline size_t copy_entry(const host::Dirent64 &from, const EntryFacts &facts, uint8_t *to) {
    auto *record = (kernel_dirent *)to;
    const char *name = from.name;
    char *out = record->d_name;
    size_t name_length = 0;
    for (;;) {
        uint32_t word;
        __builtin_memcpy(&word, name + name_length, 4);
        __builtin_memcpy(out + name_length, &word, 4);
        uint32_t zeros = (word - 0x01010101u) & ~word & 0x80808080u;
        if (zeros) {
            name_length += (size_t)__builtin_ctz(zeros) / 8;
            break;
        }
        name_length += 4;
    }
    size_t length = entry_record_length(name_length);
    // The padding (up to three bytes after the NUL) holds what followed it.
    for (size_t at = offsetof(kernel_dirent, d_name) + name_length + 1; at < length; at++) to[at] = 0;
    record->d_dev = facts.device;
    record->d_pdev = facts.directory_device;
    record->d_ino = (ino_t)facts.inode;
    record->d_pino = (ino_t)facts.directory_inode;
    record->d_reclen = (unsigned short)length;
    return length;
}

struct VolumeFacts {
    int32_t device;
    uint64_t root_inode;
    uint32_t flags;
    const char *device_name;
    const char *volume_name;
    const char *type_name;
};
void convert_volume(const host::Statfs64 &from, const VolumeFacts &facts, kernel_fs_info &to);

}  // namespace kernel
